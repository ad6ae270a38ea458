// The setters through which the rest of the game steers the camera: the five
// camera parameters, the heading and the object parameter (the picture's
// projection distance), each set at once or moved over a number of camera
// updates (a2, low 16 bits; 0 = at once), and the object parameter's getter.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007851c, camera_angle_set)
MIPS_FN(0x800785d8, camera_param1_set)
MIPS_FN(0x80078618, camera_param2_set)
MIPS_FN(0x8007865c, camera_param3_set)
MIPS_FN(0x800786a0, camera_param4_set)
MIPS_FN(0x800786e4, camera_param5_set)
MIPS_FN(0x80078728, camera_obj_param_set)
MIPS_FN(0x80078760, camera_obj_param_get)
