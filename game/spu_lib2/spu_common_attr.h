// The SPU's common attributes: main volume (fixed or one of seven sweeps per
// side, chosen through the game's jump tables), CD and external input volumes,
// and whether each input is heard and feeds the reverb.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80096e2c, spu_common_attr_set)
MIPS_BODY(spu_common_attr_set)
// The case labels of the main volume's modes: the left side's, then the right side's.
#define spu_common_attr_set_LEFT(X, Y) \
    X(spu_common_attr_set, 0x80096e84) \
    X(spu_common_attr_set, 0x80096e8c) \
    X(spu_common_attr_set, 0x80096e94) \
    X(spu_common_attr_set, 0x80096e9c) \
    X(spu_common_attr_set, 0x80096ea4) \
    X(spu_common_attr_set, 0x80096eac) \
    X(spu_common_attr_set, 0x80096eb4) \
    X(spu_common_attr_set, 0x80096ebc)
#define spu_common_attr_set_RIGHT(X, Y) \
    X(spu_common_attr_set, 0x80096f44)  \
    X(spu_common_attr_set, 0x80096f4c)  \
    X(spu_common_attr_set, 0x80096f54)  \
    X(spu_common_attr_set, 0x80096f5c)  \
    X(spu_common_attr_set, 0x80096f64)  \
    X(spu_common_attr_set, 0x80096f6c)  \
    X(spu_common_attr_set, 0x80096f74)  \
    X(spu_common_attr_set, 0x80096f7c)
#define spu_common_attr_set_LABELS(X, Y) spu_common_attr_set_LEFT(X, Y) spu_common_attr_set_RIGHT(X, Y)
