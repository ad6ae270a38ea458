// A synthetic level for casts: two collision zones of floor tiles (some
// tilted into gentle or steep ramps) and boxes turned about y in their cell
// arrays, and four solid actors on list 0x800ff5dc, turned and one scaled
// when asked.
#pragma once
#include <random>
#include <vector>

#include "tests/game/math/cast_fixture.h"

namespace cast_level {

using namespace cast_fixture;
using math_test::units;

constexpr u32 objects_at = 0x80110000;
constexpr u32 cells_at = 0x80130000;

// Parts of the level's model set.
constexpr u16 tile = 0, box = 1, tall_box = 2;

struct Level {
    std::vector<u32> zone_objects;  // in the zones' cells
    std::vector<u32> actors;        // on list 0x800ff5dc
};

struct Zone {
    s32 x0, z0, nx, nz, cell;  // whole units
};
constexpr Zone zones[2] = {{-128, -128, 8, 8, 32}, {128, -128, 4, 8, 32}};

inline Mesh tile_mesh() {
    Mesh m;
    face_add(m, {{-16, 0, -16}, {16, 0, -16}, {-16, 0, 16}, {16, 0, 16}}, {0, -4096, 0});
    mesh_bounds_round(m);
    return m;
}

inline Level level_lay_out(std::mt19937& rng, bool turned_actors) {
    model_set_lay_out({tile_mesh(), box_mesh(8, 8, 8), box_mesh(6, 20, 10)});
    Level level;
    u32 next = objects_at;
    auto add = [&](const Object& o) {
        object_put(next, o);
        next += math_test::actor_size;
        return next - math_test::actor_size;
    };
    std::uniform_int_distribution<s32> angle(0, 4095), jitter(-8, 8), yjit(-6, 6);
    // Floor tiles at y 64 under every cell, some tilted into ramps (gentle
    // and steep), boxes standing on some.
    for (const Zone& z : zones)
        for (s32 i = 0; i < z.nx; i++)
            for (s32 j = 0; j < z.nz; j++) {
                const s32 cx = z.x0 + z.cell * i + 16, cz = z.z0 + z.cell * j + 16;
                const u32 kind = rng() % 6;
                S3 tilt{0, 0, 0};
                if (kind == 1) tilt = {s16(200 + rng() % 200), s16(angle(rng)), 0};
                if (kind == 2) tilt = {s16(480 + rng() % 100), s16(angle(rng)), 0};
                level.zone_objects.push_back(add({{units(cx), units(64 + yjit(rng)), units(cz)}, tilt, 4096, tile}));
                if (kind >= 4)
                    level.zone_objects.push_back(add({{units(cx + jitter(rng)), units(50), units(cz + jitter(rng))},
                                                      {0, s16(angle(rng)), 0}, 4096, kind == 5 ? tall_box : box}));
            }
    // Solid actors, turned and one scaled where asked (a zone's cells are
    // culled in world axes without scale, so scaled objects stand on the
    // actor list).
    for (u32 k = 0; k < 4; k++) {
        const s32 x = s32(rng() % 320) - 120, z = s32(rng() % 240) - 120;
        const s16 heading = s16(angle(rng));
        level.actors.push_back(add({{units(x), units(40), units(z)}, {0, s16(turned_actors ? heading : 0), 0},
                                    s16(k == 0 && turned_actors ? 5120 : 4096), k & 1 ? box : tall_box}));
    }
    math_test::chain_link({level.actors[0], level.actors[1], level.actors[2], level.actors[3]});
    ram_write32(mathw::list_5dc, level.actors[0]);
    // The zones and their cells: an object stands in every cell its round
    // box reaches.
    u32 arrays = cells_at;
    for (u32 zi = 0; zi < 2; zi++) {
        const Zone& z = zones[zi];
        const u32 at = cast::zones + cast::zone_size * zi;
        for (u32 i = 0; i < cast::zone_size; i += 4) ram_write32(at + i, 0);
        ram_write32(at, 1);
        ram_write32(at + cast::zone_x0, u32(units(z.x0)));
        ram_write32(at + cast::zone_z0, u32(units(z.z0)));
        ram_write32(at + cast::zone_x1, u32(units(z.x0 + z.cell * z.nx)));
        ram_write32(at + cast::zone_z1, u32(units(z.z0 + z.cell * z.nz)));
        ram_write32(at + cast::zone_cell, u32(units(z.cell)));
        ram_write16(at + cast::zone_nx, u16(z.nx));
        ram_write16(at + cast::zone_nz, u16(z.nz));
        for (s32 i = 0; i < z.nx; i++)
            for (s32 j = 0; j < z.nz; j++) {
                std::vector<u32> in;
                for (u32 o : level.zone_objects) {
                    const V3 p = math_test::vec3_at(o + 4);
                    const double reach = 34.0;
                    const double lx = z.x0 + z.cell * i, lz = z.z0 + z.cell * j;
                    if (p.x / 4096.0 + reach >= lx && p.x / 4096.0 - reach <= lx + z.cell && p.z / 4096.0 + reach >= lz &&
                        p.z / 4096.0 - reach <= lz + z.cell)
                        in.push_back(o);
                }
                if (in.empty()) continue;
                ram_write32(at + cast::zone_cells + cast::zone_row * u32(i) + 4 * u32(j), arrays);
                for (u32 o : in) ram_write32(arrays, o), arrays += 4;
                ram_write32(arrays, 0);
                arrays += 4;
            }
    }
    return level;
}

}  // namespace cast_level
