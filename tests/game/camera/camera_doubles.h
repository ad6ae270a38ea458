// Doubles for the camera's tests: segment casts that report hits at chosen
// distances, and bearings and distances chosen call by call for the mode
// routines' tables.
#pragma once
#include <vector>

#include "game/math/direction.h"
#include "game/math/distances.h"
#include "game/math/cast_words.h"
#include "game/math/segment_cast_objects.h"
#include "game/math/world_segment_cast.h"
#include "runtime/test_seam.h"
#include "tests/game/camera/camera_machine.h"

namespace camera_test {

// One cast's answer: a hit at `nearest` along a segment of `length` (the
// record's own units), or no hit.
struct CastPlan {
    bool hit;
    s32 length, nearest;
};
constexpr CastPlan no_hit{false, 100, 0};

// What the camera handed to one cast: the segment, the cast flag and the
// record's byte +136 when the object pass ran, and the pass's a1.
struct CastSeen {
    V3 start, end;
    u32 flag_during, object_pass_byte, include_objects;
};

struct Casts {
    std::vector<CastPlan> plan;  // cast i takes plan[i]; none after the plan
    std::vector<CastSeen> seen;
};

// The world pass prepares the record (length from the plan, no hit, the
// byte +136 left set for the caller to clear); the object pass records what
// it was given and reports the planned hit.
inline void casts_double(Casts* casts) {
    seam_replace(world_segment_cast_addr, [casts](CpuContext* c) {
        const u32 r = c->r[kit::a0];
        const size_t i = casts->seen.size();
        casts->seen.push_back({vec3_at(r + cast::start), vec3_at(r + cast::end), 0, 0, 0});
        ram_write32(r + cast::hit_object, 0);
        ram_write32(r + cast::nearest, 0x7fffffff);
        ram_write8(r + cast::report_special, 0x5a);
        ram_write32(r + cast::length, u32(i < casts->plan.size() ? casts->plan[i].length : no_hit.length));
    });
    seam_replace(segment_cast_objects_addr, [casts](CpuContext* c) {
        const u32 r = c->r[kit::a0];
        const size_t i = casts->seen.size() - 1;
        CastSeen& s = casts->seen.back();
        s.flag_during = ram_read32(camw::cast_flag);
        s.object_pass_byte = ram_read8(r + cast::report_special);
        s.include_objects = c->r[kit::a1];
        if (i < casts->plan.size() && casts->plan[i].hit) {
            ram_write32(r + cast::hit_object, other);
            ram_write32(r + cast::nearest, u32(casts->plan[i].nearest));
        }
    });
}

// Bearings: call i of direction_angles writes (0, yaw[i], 0) and records its
// from and to points.
struct Bearings {
    std::vector<s16> yaw;
    std::vector<std::pair<u32, u32>> from_to;
};
inline void bearings_double(Bearings* b) {
    seam_replace(direction_angles_addr, [b](CpuContext* c) {
        const size_t i = b->from_to.size();
        b->from_to.push_back({c->r[kit::a1], c->r[kit::a2]});
        svec3_put(c->r[kit::a0], {0, i < b->yaw.size() ? b->yaw[i] : s16(0), 0});
        c->r[kit::v0] = 0;
    });
}

// Distances: call i of distance_approx returns value[i] and records its points.
struct Distances {
    std::vector<s32> value;
    std::vector<std::pair<u32, u32>> between;
};
inline void distances_double(Distances* d) {
    seam_replace(distance_approx_addr, [d](CpuContext* c) {
        const size_t i = d->between.size();
        d->between.push_back({c->r[kit::a0], c->r[kit::a1]});
        c->r[kit::v0] = u32(i < d->value.size() ? d->value[i] : 0);
    });
}

}  // namespace camera_test
