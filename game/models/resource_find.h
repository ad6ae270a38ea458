// Looking up a loaded image by its key.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006e278, resource_find)
