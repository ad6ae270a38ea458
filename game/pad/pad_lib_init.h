// The controller library's initialisation over the game's two result buffers,
// with the routine words, the channel records, the channel reset and the
// look-ups between controller codes and channels.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8009e79c, pad_lib_init)
MIPS_FN(0x8009e9bc, pad_channel_reset)
MIPS_FN(0x8009ef60, pad_channel_address)
MIPS_FN(0x8009efdc, pad_channel_find)
MIPS_FN(0x8009f05c, pad_task_words_init)
