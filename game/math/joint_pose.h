// An object's own pose: a ShortMatrix per model part in its pose buffer, the
// current frame bent at the object's joints by the angles in its joint
// states, with the two ShortMatrix products it is built from.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007d148, object_pose_apply_joints)
MIPS_FN(0x80085674, short_matrix_compose)
MIPS_FN(0x800857a8, short_matrix_relative)
