// Reading whole files from the disc by name.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006b04c, cd_file_find)
MIPS_FN(0x8006b234, cd_file_read)
MIPS_FN(0x8006b44c, cd_file_wait)
