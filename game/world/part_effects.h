// A part's cast shadow on a receiving plane and its glow facing the camera:
// one textured quad each, the outline of an ellipsoid around the part's box,
// blended subtractively (shadow) or additively (glow).
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007a8f8, part_cast_shadow_draw)
MIPS_FN(0x8007b2e4, part_glow_draw)
