// Small methods of the actor classes, reached through class records: the flag
// word +396 (bit 0x20 and any mask), the command-stream running byte +380 and
// the three words +484 to +492.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8005c3c0, actor_flag20_clear)
MIPS_FN(0x8005c3d4, actor_flag20_set)
MIPS_FN(0x8005c3e8, actor_cmd_running_clear)
MIPS_FN(0x8005c3f0, actor_cmd_running_set)
MIPS_FN(0x8005c3fc, actor_flags_test)
MIPS_ALIAS(0x80075e48, actor_flags_test)
MIPS_FN(0x8005c408, actor_flags_clear)
MIPS_ALIAS(0x80075e54, actor_flags_clear)
MIPS_FN(0x8005c41c, actor_flags_set)
MIPS_ALIAS(0x80075e68, actor_flags_set)
MIPS_FN(0x8005c430, actor_words484_set)
