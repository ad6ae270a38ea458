// A small machine for the camera's routines: the maths machine's tables, the
// geometry library's root tables, the next-axis table, a camera object as
// its constructor leaves it, and records of quaternions and matrices.
#pragma once
#include <cmath>
#include <ostream>
#include <vector>

#include "game/camera/camera_object.h"
#include "game/camera/camera_words.h"
#include "tests/game/gpu_lib/geom_tables.h"
#include "tests/game/math/math_machine.h"

namespace camera_test {

using namespace math_test;

constexpr u32 camera = 0x80100000;
constexpr u32 followed = 0x80100400;  // the player the camera follows
constexpr u32 other = 0x80100800;     // another actor

inline CpuContext* camera_machine() {
    CpuContext* ctx = math_machine();
    geom_test::geom_tables_lay_out();
    for (u32 i = 0; i < 3; i++) ram_write32(camw::next_axis + 4 * i, (i + 1) % 3);
    return ctx;
}

// ---- Records --------------------------------------------------------------------

struct Quat {
    s32 x, y, z, w;
    bool operator==(const Quat&) const = default;
};
inline void PrintTo(const Quat& q, std::ostream* os) { *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")"; }

inline void quat_put(u32 addr, Quat q) {
    ram_write32(addr, u32(q.x));
    ram_write32(addr + 4, u32(q.y));
    ram_write32(addr + 8, u32(q.z));
    ram_write32(addr + 12, u32(q.w));
}
inline Quat quat_at(u32 addr) {
    return {s32(ram_read32(addr)), s32(ram_read32(addr + 4)), s32(ram_read32(addr + 8)), s32(ram_read32(addr + 12))};
}

// A matrix record's 3 x 3 halfwords, row-major.
struct Mat {
    s16 m[3][3];
    bool operator==(const Mat&) const = default;
};
inline void PrintTo(const Mat& a, std::ostream* os) {
    for (const auto& row : a.m) *os << "(" << row[0] << ", " << row[1] << ", " << row[2] << ")";
}
inline void mat_put(u32 addr, const Mat& a) {
    for (u32 r = 0; r < 3; r++)
        for (u32 c = 0; c < 3; c++) ram_write16(addr + mtx::element(r, c), u16(a.m[r][c]));
}
inline Mat mat_at(u32 addr) {
    Mat a{};
    for (u32 r = 0; r < 3; r++)
        for (u32 c = 0; c < 3; c++) a.m[r][c] = s16(ram_read16(addr + mtx::element(r, c)));
    return a;
}
inline Mat diagonal(s16 a, s16 b, s16 c) { return {{{a, 0, 0}, {0, b, 0}, {0, 0, c}}}; }

// ---- The camera object ----------------------------------------------------------

// A cleared block with the values the constructor stores: following
// `target` (placed at `at`) with both points on it.
inline void camera_lay_out(u32 target, V3 at) {
    for (u32 i = 0; i < cam::size; i += 4) ram_write32(camera + i, 0);
    actor_place(target, at);
    ram_write32(camera + cam::class_record, cam::class_record_address);
    ram_write32(camera + cam::followed, target);
    ram_write32(camera + cam::lookat_object, target);
    vec3_put(camera + cam::pivot, at);
    vec3_put(camera + cam::lookat, at);
    put_word(camera + cam::obj_param, 256);
    for (u32 q : {cam::orientation, cam::goal, cam::previous, cam::saved}) quat_put(camera + q, {0, 0, 0, 4096});
    put_word(camera + cam::side_probe_length, -1);
    put_word(camera + cam::rear_probe_length, -1);
    ram_write16(camera + cam::side_probe_gain, 256);
    ram_write16(camera + cam::rear_probe_gain, 784);
    put_word(camera + cam::mode, 7);
    put_word(camera + cam::turn_limit, 15);
}

// ---- Truth in double precision ----------------------------------------------------

constexpr double turn = 2 * 3.14159265358979323846;

struct QuatD {
    double x, y, z, w;
};

// The rotation matrix that turns a column vector by the unit quaternion q
// (v' = q v q*), element [r][c].
inline void rotation_of(const QuatD& q, double m[3][3]) {
    m[0][0] = 1 - 2 * (q.y * q.y + q.z * q.z);
    m[0][1] = 2 * (q.x * q.y - q.z * q.w);
    m[0][2] = 2 * (q.x * q.z + q.y * q.w);
    m[1][0] = 2 * (q.x * q.y + q.z * q.w);
    m[1][1] = 1 - 2 * (q.x * q.x + q.z * q.z);
    m[1][2] = 2 * (q.y * q.z - q.x * q.w);
    m[2][0] = 2 * (q.x * q.z - q.y * q.w);
    m[2][1] = 2 * (q.y * q.z + q.x * q.w);
    m[2][2] = 1 - 2 * (q.x * q.x + q.y * q.y);
}

inline QuatD to_double(Quat q) { return {q.x / 4096.0, q.y / 4096.0, q.z / 4096.0, q.w / 4096.0}; }

// A spread of unit quaternions: axes over the sphere, angles over the turn.
inline std::vector<Quat> unit_spread() {
    std::vector<Quat> out;
    for (int i = 0; i < 7; i++)
        for (int j = 0; j < 6; j++) {
            const double polar = (i + 0.5) * turn / 14, azimuth = j * turn / 6 + i, angle = (j * 7 + i) * turn / 41 - turn / 2;
            const double ax = std::sin(polar) * std::cos(azimuth), ay = std::cos(polar), az = std::sin(polar) * std::sin(azimuth);
            const double s = std::sin(angle / 2);
            out.push_back({s32(std::lround(4096 * s * ax)), s32(std::lround(4096 * s * ay)), s32(std::lround(4096 * s * az)),
                           s32(std::lround(4096 * std::cos(angle / 2)))});
        }
    return out;
}

}  // namespace camera_test
