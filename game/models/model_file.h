// A model-set file as read from the disc into one heap block: header, world
// objects, model offsets, models, tagged sections ended by 0xFFFFFFFF, then
// (the tail) model ids, the resource list, palettes and images. It is
// unpacked in place; the palettes and images go to video memory and the
// block is cut back to what the set still needs.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006e360, model_file_tail)
MIPS_FN(0x8006e4a0, model_set_unpack)
