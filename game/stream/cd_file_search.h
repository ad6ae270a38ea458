// Finding a file of the disc's file system by name.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80099b3c, cd_file_search)
