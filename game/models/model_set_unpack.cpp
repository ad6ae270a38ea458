#include <string>

#include "game/draw2d/clut.h"
#include "game/draw2d/vram_areas.h"
#include "game/engine/heap.h"
#include "game/gpu_lib/prim_helpers.h"
#include "game/gpu_lib/vram_entries.h"
#include "game/models/model_file.h"
#include "game/models/model_set_check.h"
#include "game/models/model_set_words.h"
#include "game/models/model_sets.h"
#include "game/models/resources.h"
#include "game/models/sprite_frames.h"
#include "game/world/model_parts.h"
#include "game/world/world_grid.h"
#include "runtime/log.h"

using namespace kit;
using namespace models;

// sp+16..+28 the area request's stack arguments, +32 x, +36 y, +40 the upload
// rectangle, +48 the image, +52 its resource record.
FRAME_CHOSEN(model_set_unpack, 96, s0, 56, s1, 60, s2, 64, s3, 68, s4, 72, s5, 76, s6, 80, s7, 84, ra, 88);

namespace {

constexpr u32 slot_x = 32, slot_y = 36, slot_rect = 40, slot_image = 48, slot_resource = 52;
constexpr u32 aligned_ids[] = {0xcce0187c, 0x68b7b136};

std::string set_name(u32 record) { return name_at(record + rec_name, name_room); }

// Each palette of the block not yet in video memory is
// registered from the file's colours. s4 = the palette count's address.
void palettes_register(CpuContext* ctx, u32 entry_size, u32 kind, u32 find_ret, u32 create_ret) {
    set(ctx, s5, lw(ctx, ctx->r[s4]));
    set(ctx, s4, ctx->r[s4] + 4);
    charge(ctx, 3);
    while (ctx->r[s5] != 0) {
        set(ctx, a0, lw(ctx, ctx->r[s4]));
        charge(ctx, 3);
        CALL(clut_find, find_ret);
        charge(ctx, 2);
        if (ctx->r[v0] == 0) {
            set(ctx, a0, lw(ctx, ctx->r[s4]));
            set(ctx, a1, ctx->r[s4] + 4);
            set(ctx, a2, kind);
            charge(ctx, 4);
            CALL(clut_register, create_ret);
        }
        set(ctx, s4, ctx->r[s4] + entry_size);
        set(ctx, s5, ctx->r[s5] - 1);
        charge(ctx, 3);
        loop_edge(ctx);
    }
}

}  // namespace

// a0 = block of a model-set file: v0 = its tail, just past the section
// list's end tag.
void model_file_tail(CpuContext* ctx) {
    set(ctx, v0, ctx->r[a0] + lw(ctx, ctx->r[a0] + 4));
    charge(ctx, 4);
    while (lw(ctx, ctx->r[v0]) != tag_end) {
        set(ctx, v0, ctx->r[v0] + 8 + lw(ctx, ctx->r[v0] + 4));
        charge(ctx, 6);
        loop_edge(ctx);
    }
    set(ctx, v0, ctx->r[v0] + 4);
    charge(ctx, 5);
}

namespace {

// The image at sp+48 with its resource record at sp+52: an area,
// the upload, the palette use and the record's texture fields. An image that
// gets no area, has a colour count other than 16 or 256, or names a palette
// that is not in video memory stays unplaced, with a line in the log.
void image_place(CpuContext* ctx) {
    const u32 image = lw(ctx, ctx->r[sp] + slot_image);
    const u32 r = lw(ctx, ctx->r[sp] + slot_resource);
    u32 flags = lw(ctx, image);
    const u32 id = lw(ctx, r + res_id);
    charge(ctx, 8);
    if (id == aligned_ids[0] || id == aligned_ids[1]) flags |= 1;
    const u32 colours = lw(ctx, image + 4);
    const u32 width = lhu(ctx, image + 16);
    const u32 height = lhu(ctx, image + 18);
    charge(ctx, 6);
    if (colours != 256 && colours != 16) {
        log_line(log_gpu, "model set \"%s\": image of resource %08X has %u colours; not placed",
                 set_name(ctx->r[s1]).c_str(), id, colours);
        charge(ctx, 2);
        return;
    }
    const bool wide = colours == 256;
    const u32 w = wide ? (width + 1) & ~1u : (width + 3) & ~3u;
    const u32 sp_now = ctx->r[sp];
    sw(ctx, sp_now + 16, sp_now + slot_y);
    sw(ctx, sp_now + 20, wide ? 8 : 4);
    sw(ctx, sp_now + 24, (flags & 1) ? 2 : 0);
    sw(ctx, sp_now + 28, id);
    set(ctx, a0, 0);
    set(ctx, a1, w);
    set(ctx, a2, height);
    set(ctx, a3, sp_now + slot_x);
    charge(ctx, 14);
    if (wide) CALL(vram_area_insert, CHOSEN(0x8006e860));
    else CALL(vram_area_insert, CHOSEN(0x8006e8f0));
    charge(ctx, 2);
    if (ctx->r[v0] == 0) {
        log_line(log_gpu, "model set \"%s\": no room in video memory for the %u x %u image of resource %08X; not placed",
                 set_name(ctx->r[s1]).c_str(), width, height, id);
        return;
    }
    {
        const u32 x = lw(ctx, sp_now + slot_x), y = lw(ctx, sp_now + slot_y);
        sh(ctx, r + res_x, x);
        sh(ctx, r + res_y, y);
        sh(ctx, sp_now + slot_rect, x);
        sh(ctx, sp_now + slot_rect + 2, y);
        sh(ctx, sp_now + slot_rect + 4, wide ? w / 2 : w / 4);
        sh(ctx, sp_now + slot_rect + 6, height);
        set(ctx, a0, sp_now + slot_rect);
        set(ctx, a1, image + 20);
        charge(ctx, 14);
    }
    if (wide) CALL(vram_upload, CHOSEN(0x8006e890));
    else CALL(vram_upload, CHOSEN(0x8006e920));
    set(ctx, a0, lw(ctx, lw(ctx, ctx->r[sp] + slot_image) + 8));
    charge(ctx, 3);
    CALL(clut_find, CHOSEN(0x8006e940));
    charge(ctx, 2);
    if (ctx->r[v0] == 0) {
        const u32 palette = lw(ctx, lw(ctx, ctx->r[sp] + slot_image) + 8);
        log_line(log_gpu, "model set \"%s\": palette %08X of the image of resource %08X is not loaded; not placed",
                 set_name(ctx->r[s1]).c_str(), palette, id);
        set(ctx, a0, lh(ctx, r + res_x));
        set(ctx, a1, lh(ctx, r + res_y));
        charge(ctx, 3);
        CALL(vram_area_release, CHOSEN(0x8006e948));
        return;
    }
    const u32 pal = ctx->r[v0];
    sh(ctx, pal + clut::node_refs, lhu(ctx, pal + clut::node_refs) + 1);
    sw(ctx, r + res_palette, pal);
    sh(ctx, r + res_palette_word, lhu(ctx, pal + clut::node_word));
    set(ctx, a0, wide ? 1 : 0);
    set(ctx, a1, 0);
    set(ctx, a2, lw(ctx, ctx->r[sp] + slot_x));
    set(ctx, a3, lw(ctx, ctx->r[sp] + slot_y));
    charge(ctx, 13);
    CALL(tpage_make, CHOSEN(0x8006e970));
    sh(ctx, r + res_page, ctx->r[v0]);
    const u32 x = lw(ctx, ctx->r[sp] + slot_x), y = lw(ctx, ctx->r[sp] + slot_y);
    const u32 u = wide ? (x & 63) << 1 : (x & 63) << 2;
    const u32 v = y & 255;
    const u32 right = u + width - 1, bottom = v + height - 1;
    sb(ctx, r + res_u0, u);
    sb(ctx, r + res_v0, v);
    sb(ctx, r + res_u1, right);
    sb(ctx, r + res_v1, v);
    sb(ctx, r + res_u2, u);
    sb(ctx, r + res_v2, bottom);
    sb(ctx, r + res_u3, right);
    sb(ctx, r + res_v3, bottom);
    sw(ctx, r + res_window,
       0xe2000000u | ((u >> 3) << 10) | ((v >> 3) << 15) | ((((0 - height) >> 3) & 31) << 5) |
           (((0 - width) >> 3) & 31));
    sb(ctx, r + res_placed, 1);
    charge(ctx, 40);
}

}  // namespace

// a0 = index of the set whose record holds the freshly read file's block.
// The file is unpacked in place; one that fails the check is not unpacked:
// the set is released, with a line in the log naming it.
void model_set_unpack(CpuContext* ctx) {
    prologue(ctx, model_set_unpack_frame);
    move(ctx, s0, a0);
    set(ctx, s1, record_of(ctx->r[s0] & 0xff));
    set(ctx, s2, lw(ctx, ctx->r[s1] + rec_file));
    sw(ctx, unpacked_slot_section, 0);
    charge(ctx, 8);
    {
        const u32 b = ctx->r[s2];
        const u32 size = is_ram_address(b) && b >= 8 ? lw(ctx, b - 4) >> 4 : 0;
        const std::string problem = model_set_file_problem(b, size);
        if (!problem.empty()) {
            log_line(log_cd, "model set \"%s\": %s; not unpacked", set_name(ctx->r[s1]).c_str(), problem.c_str());
            move(ctx, a0, s0);
            set(ctx, a1, 1);
            charge(ctx, 2);
            CALL(model_set_release, CHOSEN(0x8006e4f0));
            epilogue(ctx, model_set_unpack_frame);
            charge(ctx, 12);
            return;
        }
    }

    // Models: offsets to addresses.
    {
        const u32 at = ctx->r[s2] + 12 + 36 * lw(ctx, ctx->r[s2] + 8);
        set(ctx, s4, lw(ctx, at));
        set(ctx, s5, at + 4);
        sw(ctx, ctx->r[s1] + rec_models, ctx->r[s5]);
        charge(ctx, 10);
        for (u32 i = 0; i < ctx->r[s4]; i++) {
            const u32 w = ctx->r[s5] + 4 * i;
            sw(ctx, w, lw(ctx, w) + ctx->r[s2]);
            charge(ctx, 6);
            loop_edge(ctx);
        }
    }
    move(ctx, a0, s2);
    charge(ctx, 2);
    CALL(model_file_tail, CHOSEN(0x8006e540));
    move(ctx, s3, v0);
    sw(ctx, ctx->r[s1] + rec_model_ids, ctx->r[s3]);
    // s6 = the resource count's word, s7 = the model count.
    set(ctx, s7, lw(ctx, lw(ctx, ctx->r[s1] + rec_models) - 4));
    set(ctx, s6, ctx->r[s3] + 4 * ctx->r[s7]);
    set(ctx, s4, 0);
    charge(ctx, 9);

    // Resources: ids to records, one use each.
    while (ctx->r[s4] < lw(ctx, ctx->r[s6])) {
        set(ctx, s5, ctx->r[s6] + 4 + 4 * ctx->r[s4]);
        set(ctx, a0, lw(ctx, ctx->r[s5]));
        charge(ctx, 6);
        CALL(resource_find, CHOSEN(0x8006e5a0));
        charge(ctx, 2);
        if (ctx->r[v0] == 0) {
            set(ctx, a0, lw(ctx, ctx->r[s5]));
            charge(ctx, 1);
            CALL(resource_create, CHOSEN(0x8006e5b0));
        }
        sh(ctx, ctx->r[v0] + res_uses, lhu(ctx, ctx->r[v0] + res_uses) + 1);
        sw(ctx, ctx->r[s5], ctx->r[v0]);
        set(ctx, s4, ctx->r[s4] + 1);
        charge(ctx, 7);
        loop_edge(ctx);
    }

    // Primitives: resource indexes to records.
    {
        const u32 models = lw(ctx, ctx->r[s1] + rec_models);
        charge(ctx, 3);
        for (u32 m = 0; m < ctx->r[s7]; m++) {
            const u32 model = lw(ctx, models + 4 * m);
            u32 p = model + 32 + 8 * lw(ctx, model + 4) + 8 * lw(ctx, model + 8);
            const u32 count = lw(ctx, model + 12);
            charge(ctx, 12);
            for (u32 k = 0; k < count; k++) {
                charge(ctx, 4);
                if (lhu(ctx, p) & 1) {
                    sw(ctx, p + 20, lw(ctx, ctx->r[s6] + 4 + 4 * lw(ctx, p + 20)));
                    charge(ctx, 7);
                }
                p += lhu(ctx, p + 2) & 0xfffc;
                charge(ctx, 5);
                loop_edge(ctx);
            }
            loop_edge(ctx);
        }
    }

    charge(ctx, 1);
    CALL(resources_collect, CHOSEN(0x8006e680));
    CALL(clut_release_unused, CHOSEN(0x8006e688));

    // Palettes: s7 = the kept length.
    set(ctx, s7, ctx->r[s6] + 4 + 4 * lw(ctx, ctx->r[s6]) - ctx->r[s2]);
    set(ctx, s4, ctx->r[s2] + ctx->r[s7]);
    charge(ctx, 6);
    palettes_register(ctx, 36, 1, CHOSEN_CALL(clut_find, 0x8006e6d0), CHOSEN_CALL(clut_register, 0x8006e6f0));
    palettes_register(ctx, 516, 2, CHOSEN_CALL(clut_find, 0x8006e730), CHOSEN_CALL(clut_register, 0x8006e750));

    // Images; the "bits" set's areas keep off the 256-line bounds.
    {
        const u32 name = ctx->r[s1] + rec_name;
        const bool bits = lbu(ctx, name) == 'b' && lbu(ctx, name + 1) == 'i' && lbu(ctx, name + 2) == 't' &&
                          lbu(ctx, name + 3) == 's' && lbu(ctx, name + 4) == 0;
        sw(ctx, band_rule, bits ? 1 : 0);
        charge(ctx, 16);
    }
    set(ctx, s5, lw(ctx, ctx->r[s4]));
    set(ctx, s4, ctx->r[s4] + 4);
    charge(ctx, 3);
    while (ctx->r[s5] != 0) {
        const u32 image = ctx->r[s2] + lw(ctx, ctx->r[s4]);
        const u32 r = lw(ctx, ctx->r[s6] + 4 + 4 * lw(ctx, image + 12));
        sw(ctx, ctx->r[sp] + slot_image, image);
        sw(ctx, ctx->r[sp] + slot_resource, r);
        charge(ctx, 12);
        if (r != 0 && lbu(ctx, r + res_placed) == 0) image_place(ctx);
        set(ctx, s4, ctx->r[s4] + 4);
        set(ctx, s5, ctx->r[s5] - 1);
        charge(ctx, 3);
        loop_edge(ctx);
    }
    sw(ctx, band_rule, 0);

    // The palettes and images go back to the heap.
    move(ctx, a0, s2);
    move(ctx, a1, s7);
    charge(ctx, 3);
    CALL(heap_shrink, CHOSEN(0x8006ea40));
    move(ctx, a0, s0);
    charge(ctx, 1);
    CALL(model_parts_prepare, CHOSEN(0x8006ea50));

    // Sections, handed to their users; s5 counts the sprite-frame sections.
    sb(ctx, ctx->r[s1] + rec_has_animations, 0);
    sw(ctx, ctx->r[s1] + rec_world_slot_section, 0);
    sw(ctx, ctx->r[s1] + rec_section_7, 0);
    sw(ctx, ctx->r[s1] + rec_kept_resources, 0);
    set(ctx, s4, ctx->r[s2] + lw(ctx, ctx->r[s2] + 4));
    set(ctx, s5, 0);
    charge(ctx, 9);
    for (;;) {
        const u32 tag = lw(ctx, ctx->r[s4]);
        const u32 data = ctx->r[s4] + 8;
        charge(ctx, 4);
        if (tag == tag_end) break;
        charge(ctx, 4);
        switch (tag) {
        case tag_world_slot:
            sw(ctx, ctx->r[s1] + rec_world_slot_section, data);
            sw(ctx, unpacked_slot_section, ctx->r[s4]);
            charge(ctx, 3);
            break;
        case tag_section_7:
            sw(ctx, ctx->r[s1] + rec_section_7, data);
            charge(ctx, 2);
            break;
        case tag_world_grid:
            move(ctx, a0, s0);
            charge(ctx, 2);
            CALL(model_slot_index, CHOSEN(0x8006eb00));
            if (ctx->r[v0] == 0xffffffffu) {
                log_line(log_cd, "model set \"%s\": a world grid in a set that holds no world slot; not built",
                         set_name(ctx->r[s1]).c_str());
                charge(ctx, 2);
                break;
            }
            move(ctx, a0, v0);
            set(ctx, a1, ctx->r[s4] + 8);
            charge(ctx, 4);
            CALL(world_grid_build, CHOSEN(0x8006eb10));
            break;
        case tag_animations:
            sw(ctx, ctx->r[s1] + rec_animations, data);
            sb(ctx, ctx->r[s1] + rec_has_animations, 1);
            charge(ctx, 4);
            break;
        case tag_sprite_frames:
            move(ctx, a0, s2);
            set(ctx, a1, data);
            set(ctx, s5, ctx->r[s5] + 1);
            charge(ctx, 4);
            CALL(sprite_frames_register, CHOSEN(0x8006eb40));
            break;
        case tag_colours:
            sw(ctx, ctx->r[s1] + rec_colour_section, data);
            charge(ctx, 2);
            break;
        default:
            break;
        }
        set(ctx, s4, ctx->r[s4] + 8 + lw(ctx, ctx->r[s4] + 4));
        charge(ctx, 4);
        loop_edge(ctx);
    }

    // After sprite frames the block ends past the model ids: the resource
    // list goes, kept aside first for the set's release.
    if (ctx->r[s5] != 0) {
        set(ctx, a0, 4 + 4 * lw(ctx, ctx->r[s6]));
        set(ctx, a1, 0);
        set(ctx, a2, 1);
        charge(ctx, 6);
        CALL(heap_alloc, CHOSEN(0x8006eb90));
        const u32 n = lw(ctx, ctx->r[s6]);
        for (u32 k = 0; k <= n; k++) {
            sw(ctx, ctx->r[v0] + 4 * k, lw(ctx, ctx->r[s6] + 4 * k));
            charge(ctx, 5);
            loop_edge(ctx);
        }
        sw(ctx, ctx->r[s1] + rec_kept_resources, ctx->r[v0]);
        move(ctx, a0, s2);
        set(ctx, a1, ctx->r[s6] - ctx->r[s2]);
        charge(ctx, 5);
        CALL(heap_shrink, CHOSEN(0x8006eba0));
    }
    sb(ctx, ctx->r[s1] + rec_unpacked, 1);
    epilogue(ctx, model_set_unpack_frame);
    charge(ctx, 14);
}
