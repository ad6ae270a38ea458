// Points on an object's animated model: the model set's point table, the
// world position of point n of an object at this moment, and the two-stage
// GTE transform (part matrix, then the object's world matrix) behind it.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007ca50, object_model_points_set)
MIPS_FN(0x8007cc10, object_model_point)
MIPS_FN(0x8008445c, model_point_transform)
