// A machine for the model-set routines: the game heap with its reserved area
// for world files, the video-memory areas and palette store set up, uploads
// and printf recorded (tests/game/draw2d/draw2d_machine.h), the model sets
// started, and a disc double that answers file look-ups and carries each read
// through the disc reader's state word, one step per cd_sectors_read.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/draw2d/clut.h"
#include "game/draw2d/vram_areas.h"
#include "game/engine/cd_file.h"
#include "game/engine/heap.h"
#include "game/gpu_lib/prim_helpers.h"
#include "game/models/model_file.h"
#include "game/models/model_load_queue.h"
#include "game/models/model_lookups.h"
#include "game/models/model_set_words.h"
#include "game/models/model_sets.h"
#include "game/models/resources.h"
#include "game/models/sprite_frames.h"
#include "game/world/model_parts.h"
#include "game/world/world_grid.h"
#include "tests/game/draw2d/draw2d_machine.h"
#include "tests/support/model_set_file.h"

namespace models_test {

constexpr u32 pool0_start = 0x80110000;
constexpr u32 pool0_size = 0x40000;
constexpr u32 pool1_end = 0x801a0000;
constexpr u32 arena_start = 0x801a0000;
constexpr u32 arena_end = 0x801f0000;
constexpr u32 suffix_text = 0x80108100;
constexpr u32 name_text = 0x80108120;

struct Disc {
    std::map<std::string, std::vector<u8>> files;
    std::vector<u8> current;
    u32 dest = 0;
    std::vector<std::string> looked_up;
};
inline Disc disc;

inline std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(u8(c)));
    return s;
}

inline void disc_install() {
    disc = Disc{};
    seam_replace(cd_file_find_addr, [](CpuContext* c) {
        const std::string name = lower(models::name_at(c->r[4], 64));
        disc.looked_up.push_back(name);
        auto it = disc.files.find(name);
        if (it == disc.files.end()) {
            c->r[2] = 0;
            return;
        }
        disc.current = it->second;
        c->r[2] = (u32(disc.current.size()) + 2047) & ~2047u;
    });
    seam_replace(cd_file_read_addr, [](CpuContext* c) {
        disc.dest = c->r[4];
        ram_write32(models::disc_read_state, 1);
    });
    // 1: position, 2: start, 3: the sectors arrive, then idle.
    seam_replace(cd_sectors_read_addr, [](CpuContext*) {
        const u32 state = ram_read32(models::disc_read_state);
        if (state == 0) return;
        if (state == 3) {
            const u32 rounded = (u32(disc.current.size()) + 2047) & ~2047u;
            for (u32 k = 0; k < rounded; k++) ram_write8(disc.dest + k, k < disc.current.size() ? disc.current[k] : 0);
            ram_write32(models::disc_read_state, 0);
            return;
        }
        ram_write32(models::disc_read_state, state + 1);
    });
}

inline void put_file(const std::string& name, const std::vector<u8>& bytes) { disc.files[lower(name) + ".mdl"] = bytes; }

inline CpuContext* models_machine() {
    CpuContext* ctx = draw2d_test::draw2d_machine();
    ram_write32(heap::pool_bounds + 0, pool0_start);
    ram_write32(heap::pool_bounds + 4, pool0_start + pool0_size);
    ram_write32(heap::pool_bounds + 8, pool0_start + pool0_size);
    ram_write32(heap::pool_bounds + 12, pool1_end);
    run(ctx, heap_init_addr);
    run(ctx, heap_arena_bounds_set_addr, arena_start, arena_end);
    run(ctx, vram_areas_init_addr);
    ram_write32(clut::area16_x, 0);
    ram_write32(clut::area16_y, 300);
    ram_write32(clut::area256_x, 256);
    ram_write32(clut::area256_y, 400);
    for (u32 k = 0; k < clut::rows16; k++) ram_write8(clut::map16 + k, 1);
    for (u32 k = 0; k < clut::rows256; k++) ram_write8(clut::map256 + k, 1);
    put_text(suffix_text, ".MDL");
    ram_write32(models::suffix, suffix_text);
    disc_install();
    run(ctx, model_sets_init_addr);
    draw2d_test::uploads.clear();
    return ctx;
}

inline u32 declare(CpuContext* ctx, const std::string& name, u32 kind = 0) {
    put_text(name_text, name);
    return run(ctx, model_set_declare_addr, name_text, kind);
}

inline u32 find(CpuContext* ctx, const std::string& name) {
    put_text(name_text, name);
    return run(ctx, model_set_find_addr, name_text);
}

// Declares the set, puts its file on the disc and loads everything pending.
inline u32 load(CpuContext* ctx, const std::string& name, const model_file::File& f, u32 kind = 0,
                model_file::Layout* layout = nullptr) {
    put_file(name, model_file::bytes(f, layout));
    const u32 index = declare(ctx, name, kind);
    run(ctx, model_set_load_addr);
    return index;
}

inline u32 record(u32 index) { return models::record_of(index); }
inline u32 block_of(u32 index) { return ram_read32(record(index) + models::rec_file); }
inline std::string record_name(u32 index) { return models::name_at(record(index), 9); }

inline u32 find_resource(CpuContext* ctx, u32 id) { return run(ctx, resource_find_addr, id); }
inline u32 uses(u32 r) { return ram_read16(r + models::res_uses); }
inline u32 placed(u32 r) { return ram_read8(r + models::res_placed); }

// Every record the walk returns, in its order.
inline std::vector<u32> walk(CpuContext* ctx) {
    std::vector<u32> out;
    run(ctx, resource_iter_start_addr);
    for (u32 r; (r = run(ctx, resource_iter_next_addr)) != 0 && out.size() < 10000;) out.push_back(r);
    return out;
}

// The world object list, by file offsets: {set index, object number}.
inline std::vector<u32> world_objects() {
    std::vector<u32> out;
    for (u32 o = ram_read32(models::world_list); o != 0 && out.size() < 1000; o = ram_read32(o + 28)) out.push_back(o);
    return out;
}

inline model_file::Model model(u32 id, std::vector<model_file::Primitive> prims = {}) {
    model_file::Model m;
    m.id = id;
    m.primitives = std::move(prims);
    return m;
}

}  // namespace models_test
