// Points on an object's animated model: the model set's point table, the
// world position of point n of an object at this moment, and the two-stage
// GTE transform (part matrix, then the object's world matrix) behind it.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007ca50, object_model_points_set)
MIPS_FN(0x8007cc10, object_model_point)
MIPS_FN(0x8008445c, model_point_transform)

namespace model {

// The return addresses of the two calls of a point's placement.
struct PointSites {
    u32 interpolate, transform;
};

// With s0 = out (Vec3), s1 = object and s2 = a point record {s16 x, y, z,
// u16 part}: the point through its part's pose for the object's current
// frame and then the object's world matrix, stored in the fixed point of
// positions. Keeps the part in s3; the caller's frame holds the two stack
// arguments of the interpolation at sp+16 and sp+20.
void point_through_pose(CpuContext* ctx, const PointSites& r);

}  // namespace model
