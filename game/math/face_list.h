// The faces of a world mesh block turned into GPU polygon packets at the
// primitive pointer and linked into the ordering table by depth, with
// off-screen and back-face rejection, fog from the farthest vertex and depth
// cueing of the face colours.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80083f38, face_list_draw)
