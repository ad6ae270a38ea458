// The view of a drawn frame: the eight view planes and the two world-plane
// matrices, the GTE's projection, the draw area linked into the frame's
// ordering table, the words through which the frame's drawing finds the
// camera, view window and ordering table, the camera's world-to-camera and
// screen matrices, the scene image's texture words, the animation clock with
// the world's colour and texture animation, and the height plane.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007e57c, view_draw_area_add)
MIPS_FN(0x8007e63c, frame_view_setup)
