// Collision meshes, objects, zones and SegmentCast records laid out as the
// game's data holds them, a double that stands for the world renderer's test
// of one model (the mesh into the segment frame, then its faces), and a
// double-precision segment-triangle reference.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "game/math/cast_words.h"
#include "game/math/mesh_cast.h"
#include "runtime/test_seam.h"
#include "tests/game/math/gte_model.h"
#include "tests/game/math/math_machine.h"

namespace cast_fixture {

using math_test::S3;
using math_test::V3;

struct Face {
    std::vector<u16> v;   // 3 or 4 vertex numbers, counter-clockwise seen from the normal's side
    u16 normal = 0;       // normal entry number
    u16 attributes = 0;   // the collision word's high half
};

struct Mesh {
    std::vector<S3> vertices;
    std::vector<S3> normals;
    std::vector<Face> faces;
    s16 lower[3] = {-16, -16, -16}, upper[3] = {16, 16, 16};
};

constexpr u32 face_bytes = 20;

// Writes the MeshBlock at `at`; returns the address of its first face.
inline u32 mesh_put(u32 at, const Mesh& m) {
    ram_write32(at + cast::mesh_vertex_count, u32(m.vertices.size()));
    ram_write32(at + cast::mesh_normal_count, u32(m.normals.size()));
    ram_write32(at + cast::mesh_face_count, u32(m.faces.size()));
    for (u32 k = 0; k < 3; k++)
        ram_write32(at + cast::mesh_box + 4 * k, (u32(u16(m.lower[k])) << 16) | u16(m.upper[k]));
    u32 p = at + cast::mesh_vertices;
    for (const S3& v : m.vertices) {
        math_test::svec3_put(p, v);
        ram_write16(p + 6, 0x5a5a);
        p += 8;
    }
    for (const S3& n : m.normals) {
        math_test::svec3_put(p, n);
        ram_write16(p + 6, 0);
        p += 8;
    }
    const u32 first = p;
    for (const Face& f : m.faces) {
        ram_write16(p, f.v.size() == 3 ? cast::face_triangle : 0);
        ram_write16(p + 2, face_bytes);
        for (u32 k = 0; k < 4; k++) ram_write16(p + 4 + 2 * k, u16(8 * f.v[k < f.v.size() ? k : 2]));
        ram_write32(p + 12, 0);
        ram_write32(p + 16, (u32(f.attributes) << 16) | (8u * f.normal));
        p += face_bytes;
    }
    return first;
}

// Adds a face of corners in the GPU's strip order (the first and the last
// diagonal; three corners for a triangle) facing `outward` (4096 = 1.0): the
// corners are put clockwise around it, as the game's faces are, and the
// normal entry is added.
inline void face_add(Mesh& m, std::vector<S3> corners, S3 outward, u16 attributes = 0) {
    auto d = [](S3 a, S3 b) { return std::array<double, 3>{double(b.x - a.x), double(b.y - a.y), double(b.z - a.z)}; };
    const auto u = d(corners[0], corners[1]), v = d(corners[0], corners[2]);
    const double g[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    if (g[0] * outward.x + g[1] * outward.y + g[2] * outward.z > 0) std::swap(corners[1], corners[2]);
    Face f;
    for (const S3& c : corners) {
        f.v.push_back(u16(m.vertices.size()));
        m.vertices.push_back(c);
    }
    f.normal = u16(m.normals.size());
    f.attributes = attributes;
    m.normals.push_back(outward);
    m.faces.push_back(f);
}

// The box's lower and upper bounds: a cube around the origin large enough
// for the mesh turned any way.
inline void mesh_bounds_round(Mesh& m) {
    double r2 = 0;
    for (const S3& v : m.vertices) r2 = std::max(r2, double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
    const s16 r = s16(std::ceil(std::sqrt(r2)));
    for (u32 k = 0; k < 3; k++) m.lower[k] = s16(-r), m.upper[k] = r;
}

// An axis-aligned box of half-sizes (hx, hy, hz) around its origin: six
// quadrilaterals facing outward.
inline Mesh box_mesh(s16 hx, s16 hy, s16 hz) {
    Mesh m;
    const s16 h[3] = {hx, hy, hz};
    for (u32 axis = 0; axis < 3; axis++)
        for (s32 side : {-1, 1}) {
            const u32 a = (axis + 1) % 3, b = (axis + 2) % 3;
            std::vector<S3> c;
            for (s32 k : {0, 1, 2, 3}) {
                s16 p[3];
                p[axis] = s16(side * h[axis]);
                p[a] = s16((k & 1 ? 1 : -1) * h[a]);
                p[b] = s16((k & 2 ? 1 : -1) * h[b]);
                c.push_back({p[0], p[1], p[2]});
            }
            s16 n[3] = {0, 0, 0};
            n[axis] = s16(side * 4096);
            face_add(m, c, {n[0], n[1], n[2]});
        }
    mesh_bounds_round(m);
    return m;
}

// ---- Model sets and objects ----------------------------------------------------

constexpr u32 set_index = 5;
constexpr u32 set_record = mathw::model_sets + mathw::model_set_size * set_index;
constexpr u32 part_table = 0x800c0000;
constexpr u32 meshes_at = 0x800c1000;

struct Object {
    V3 position;
    S3 angles{0, 0, 0};
    s16 scale = 4096;  // the same on every axis; flag 0x200 when not 4096
    u16 part = 0;
    u16 flags = 0;
};

inline void model_set_lay_out(const std::vector<Mesh>& parts, u32 set = set_index, u32 table = part_table,
                              u32 meshes = meshes_at) {
    const u32 record = mathw::model_sets + mathw::model_set_size * set;
    ram_write32(record + 16, table);
    ram_write32(table - 4, u32(parts.size()));
    u32 at = meshes;
    for (u32 p = 0; p < parts.size(); p++) {
        ram_write32(table + 4 * p, at);
        mesh_put(at, parts[p]);
        at += 0x400;
    }
}

inline u32 mesh_of(u32 part, u32 table = part_table) { return ram_read32(table + 4 * part); }

inline void object_put(u32 at, const Object& o, u32 set = set_index) {
    math_test::actor_place(at, o.position, 0);
    ram_write16(at + cast::cast_flags, u16(o.flags | (o.scale != 4096 ? cast::flags_scaled : 0)));
    math_test::svec3_put(at + 16, o.angles);
    ram_write16(at + cast::part_index, o.part);
    ram_write8(at + 27, u8(set));
    for (u32 k = 0; k < 3; k++) ram_write16(at + cast::scale + 2 * k, u16(o.scale));
}

// ---- Records -------------------------------------------------------------------

inline void record_put(u32 r, V3 start, V3 end) {
    for (u32 i = 0; i < cast::record_size; i += 4) ram_write32(r + i, 0);
    math_test::vec3_put(r + cast::start, start);
    math_test::vec3_put(r + cast::end, end);
}

// ---- The per-model double -----------------------------------------------------
// The object's mesh into the segment frame (LCM = the record's rotation x the
// object's rotation and scale, TR = the rotation x (position - start) in
// whole units), its vertices through mesh_transform_outcodes and, when no
// bound rejects them all, its faces through segment_cast_mesh_faces.

constexpr u32 offset_at = 0x800c8000;
constexpr u32 large_buffer = 0x800d0000;

inline gte_model::M3 object_matrix(u32 o) {
    auto s = [](s16 a) { return s64(math_test::sine_entry(u32(a) & 0xfff)); };
    auto c = [](s16 a) { return s64(math_test::cosine_entry(u32(a) & 0xfff)); };
    const S3 ang = math_test::svec3_at(o + 16);
    gte_model::M3 m = gte_model::angles_rotation(s(ang.x), c(ang.x), s(ang.y), c(ang.y), s(ang.z), c(ang.z));
    if (ram_read16(o) & cast::flags_scaled) {
        for (u32 row = 0; row < 3; row++)
            for (u32 col = 0; col < 3; col++)
                m[3 * row + col] = gte_model::sat((s64(m[3 * row + col]) * s16(ram_read16(o + cast::scale + 2 * col))) >> 12);
    }
    return m;
}

inline void model_double(CpuContext* ctx) {
    const u32 o = ctx->r[kit::a0], r = ctx->r[kit::a1];
    if (ram_read16(o) & cast::flags_uncast) return;
    const gte_model::M3 seg = gte_model::m3_at(r + cast::rotation);
    gte_model::gte_m3_set(ctx, gte_lcm, gte_model::product(seg, object_matrix(o)));
    std::array<s64, 3> d;
    for (u32 k = 0; k < 3; k++) d[k] = s32(ram_read32(o + 4 + 4 * k) - ram_read32(r + 4 * k)) >> 12;
    const auto t = gte_model::transform(seg, d);
    for (u32 k = 0; k < 3; k++) ctx->gte_ctrl[gte_trx + k] = u32(s32(t[k]));
    math_test::vec3_put(offset_at, {0, 0, 0});
    const u32 table = ram_read32(mathw::model_sets + 16 + mathw::model_set_size * ram_read8(o + 27));
    const u32 mesh = ram_read32(table + 4 * ram_read16(o + cast::part_index));
    const u32 buffer = ram_read32(mesh + cast::mesh_vertex_count) <= 128 ? 0x1f800000 : large_buffer;
    const u32 saved[2] = {ctx->r[kit::s0], ctx->r[kit::s1]};
    ctx->r[kit::a0] = mesh;
    ctx->r[kit::a1] = buffer;
    ctx->r[kit::a2] = ram_read32(r + cast::length);
    ctx->r[kit::a3] = offset_at;
    call_mips(ctx, mesh_transform_outcodes_addr);
    if ((ctx->r[kit::v0] & cast::outcodes_all) == 0) {
        ram_write32(cast::special_report, 0xffffffff);
        ctx->r[kit::a0] = mesh;
        ctx->r[kit::a1] = buffer;
        ctx->r[kit::a2] = r;
        ctx->r[kit::a3] = o;
        call_mips(ctx, segment_cast_mesh_faces_addr);
        }
    ctx->r[kit::s0] = saved[0];
    ctx->r[kit::s1] = saved[1];
}

inline void model_double_install() { seam_replace(0x8007c06c, model_double); }

// ---- The double-precision reference -------------------------------------------

struct D3 {
    double x, y, z;
};
inline D3 operator-(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline D3 operator+(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline D3 operator*(double s, D3 a) { return {s * a.x, s * a.y, s * a.z}; }
inline double dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline D3 cross(D3 a, D3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double norm(D3 a) { return std::sqrt(dot(a, a)); }
inline D3 units_of(V3 v) { return {v.x / 4096.0, v.y / 4096.0, v.z / 4096.0}; }

struct RefHit {
    double distance;  // whole units from the start
    u32 object;
    u32 face;         // the FaceRecord
    D3 point;         // whole units
    D3 normal;        // world axes, unit length
};

// Every face of the object the segment meets from its front side, in whole
// units; faces with collision bits 16-17 set are left out.
inline void reference_hits(u32 o, D3 a, D3 b, std::vector<RefHit>& hits) {
    if (ram_read16(o) & cast::flags_uncast) return;
    const gte_model::M3 m = object_matrix(o);
    const D3 pos = units_of(math_test::vec3_at(o + 4));
    auto world = [&](D3 v) {
        return D3{pos.x + (m[0] * v.x + m[1] * v.y + m[2] * v.z) / 4096.0,
                  pos.y + (m[3] * v.x + m[4] * v.y + m[5] * v.z) / 4096.0,
                  pos.z + (m[6] * v.x + m[7] * v.y + m[8] * v.z) / 4096.0};
    };
    const u32 table = ram_read32(mathw::model_sets + 16 + mathw::model_set_size * ram_read8(o + 27));
    const u32 mesh = ram_read32(table + 4 * ram_read16(o + cast::part_index));
    const u32 nv = ram_read32(mesh + 4), nn = ram_read32(mesh + 8), nf = ram_read32(mesh + 12);
    const u32 verts = mesh + 32;
    u32 face = verts + 8 * nv + 8 * nn;
    const D3 dir = b - a;
    const double len = norm(dir);
    for (u32 f = 0; f < nf; f++, face += ram_read16(face + 2)) {
        const u32 c = ram_read32(face + 16);
        if ((c >> 16) & 3) continue;
        const bool tri = ram_read16(face) & cast::face_triangle;
        D3 p[4];
        for (u32 k = 0; k < 4; k++) {
            const S3 v = math_test::svec3_at(verts + ram_read16(face + 4 + 2 * k));
            p[k] = world({double(v.x), double(v.y), double(v.z)});
        }
        const D3 n = -1.0 * cross(p[1] - p[0], p[2] - p[0]);  // outward: the corners run clockwise
        const double denom = dot(n, dir);
        if (denom >= 0) continue;  // turned away, or parallel
        const double t = dot(n, p[0] - a) / denom;
        if (t < 0 || t > 1) continue;
        const D3 x = a + t * dir;
        auto in_triangle = [&](D3 q0, D3 q1, D3 q2) {
            const double e0 = dot(cross(q1 - q0, x - q0), n), e1 = dot(cross(q2 - q1, x - q1), n),
                         e2 = dot(cross(q0 - q2, x - q2), n);
            return (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
        };
        if (!in_triangle(p[0], p[1], p[2]) && (tri || !in_triangle(p[1], p[2], p[3]))) continue;
        hits.push_back({t * len, o, face, x, (1.0 / norm(n)) * n});
    }
}

}  // namespace cast_fixture
