// Preparing a freshly unpacked model set for drawing.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007d8e8, model_parts_prepare)
