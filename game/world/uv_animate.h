// A model set's texture-coordinate animation: for each entry of the set's
// texture-animation list the listed polygons of one placed object's part get
// their base coordinates scrolled by the clock and rippled by the wave table,
// kept on one side of the 256-texel wrap by steps of the texture window.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007fed0, uv_wave_u)
MIPS_FN(0x8007ff20, uv_wave_v)
MIPS_FN(0x8007ff70, model_uv_animate)
