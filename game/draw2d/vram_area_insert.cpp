// A request for an area: a size in pixels at a depth, whether it may cross a
// texture page and whether it must sit on a multiple of its own size. Plain
// requests take the best free area in up to three passes; aligned ones take a
// block twice their size (or 256 x 256) and give back what lies around them.
#include "game/draw2d/vram_areas.h"
#include "game/startup/bios_stubs.h"
#include "runtime/log.h"

using namespace kit;
using namespace vram_areas;

// sp+16-28 the stack arguments of the calls made; sp+32-52 locals: the block
// or the chosen free area (x, y, w, h) and the request's place in a block.
FRAME_CHOSEN(vram_area_insert, 96, s0, 56, s1, 60, s2, 64, s3, 68, s4, 72, s5, 76, s6, 80, s7, 84, ra, 88);

namespace {

constexpr u32 arg_y_word = 4;      // the caller's stack arguments, after a0-a3
constexpr u32 arg_depth = 5;
constexpr u32 arg_aligned = 6;
constexpr u32 arg_identifier = 7;
constexpr u32 local_x = 32;        // the block's or the chosen area's rectangle
constexpr u32 local_y = 36;
constexpr u32 local_w = 40;
constexpr u32 local_h = 44;
constexpr u32 local_ax = 48;       // the request's place inside its block
constexpr u32 local_ay = 52;

const Frame& frame = vram_area_insert_frame;

u32 stack_arg(CpuContext* ctx, u32 n) { return lw(ctx, arg_slot(ctx, frame, n)); }
u32 local(CpuContext* ctx, u32 offset) { return lw(ctx, ctx->r[sp] + offset); }
void local_set(CpuContext* ctx, u32 offset, u32 v) { sw(ctx, ctx->r[sp] + offset, v); }

// The width in video-memory units of `width` pixels at `depth` bits.
u32 units_of(u32 width, u32 depth) {
    if (depth == 16) return width;
    u32 u = u32((s32(width) + 1) / 2);
    if (depth == 4) u = u32((s32(u) + 1) / 2);
    return u;
}

// Calls this routine again with a0 = s0 and the arguments given, the x and y
// words being a3 and the stack argument 4.
void insert_again(CpuContext* ctx, u32 width, u32 height, u32 x_word, u32 y_word, u32 aligned, u32 identifier,
                  u32 ret) {
    move(ctx, a0, s0);
    set(ctx, a1, width);
    set(ctx, a2, height);
    set(ctx, a3, x_word);
    sw(ctx, ctx->r[sp] + 16, y_word);
    sw(ctx, ctx->r[sp] + 20, stack_arg(ctx, arg_depth));
    sw(ctx, ctx->r[sp] + 24, aligned);
    sw(ctx, ctx->r[sp] + 28, identifier);
    charge(ctx, 10);
    kit::call(ctx, vram_area_insert_addr, vram_area_insert, ret);
}

// A free area given back: added, then merged with its neighbours.
void give_back(CpuContext* ctx, u32 x, u32 y, u32 w, u32 h, u32 add_ret, u32 merge_ret) {
    set(ctx, a0, x);
    set(ctx, a1, y);
    set(ctx, a2, w);
    set(ctx, a3, h);
    charge(ctx, 5);
    kit::call(ctx, vram_free_area_add_addr, vram_free_area_add, add_ret);
    move(ctx, a0, v0);
    charge(ctx, 2);
    kit::call(ctx, vram_free_area_merge_addr, vram_free_area_merge, merge_ret);
}

// The request written into the record it got (s0-s2 the request's a0-a2).
void request_fields(CpuContext* ctx, u32 record) {
    sb(ctx, record + rec_depth, stack_arg(ctx, arg_depth));
    sb(ctx, record + rec_aligned, stack_arg(ctx, arg_aligned));
    sb(ctx, record + rec_pages, ctx->r[s0]);
    sh(ctx, record + rec_width, ctx->r[s1]);
    sb(ctx, record + rec_band, lw(ctx, band_rule));
    sh(ctx, record + rec_height, ctx->r[s2]);
    charge(ctx, 12);
}

struct Area {
    u32 x, y, w, h;
};

Area area_at(CpuContext* ctx, u32 record) {
    return {lhu(ctx, record + rec_x), lhu(ctx, record + rec_y), lhu(ctx, record + rec_w),
            lhu(ctx, record + rec_h)};
}

bool band_refuses(CpuContext* ctx, const Area& f, u32 height) {
    return lw(ctx, band_rule) != 0 && ((f.y + height) & 255) == 0;
}

bool matches_one(const Area& a, u32 u, u32 height) { return a.w == u || a.h == height; }

bool smaller(const Area& f, const Area& c) { return s32(f.w * f.h) < s32(c.w * c.h); }

// Passes 1 and 2: the free area that takes the request at its left edge (or
// its right edge), an exact fit first, else one that matches in a dimension,
// else the smallest that is large enough. 0 when none can.
u32 pick(CpuContext* ctx, u32 u, u32 span, u32 height, bool right_edge) {
    u32 chosen = 0;
    Area c{};
    charge(ctx, 4);
    for (u32 f = lw(ctx, free_list); f != 0; f = lw(ctx, f + rec_next)) {
        charge(ctx, 14);
        loop_edge(ctx);
        Area a = area_at(ctx, f);
        if (band_refuses(ctx, a, height)) continue;
        if (s32(ctx->r[s0]) >= 0) {
            u32 x = right_edge ? a.x + a.w - u : a.x;
            if (slt((x & ~63u) + span, x + u)) continue;
        }
        charge(ctx, 6);
        if (a.w == u && a.h == height) {
            chosen = f;
            c = a;
            if (!right_edge) break;
            continue;
        }
        if (chosen != 0 && matches_one(c, u, height) && !matches_one(a, u, height)) continue;
        if (slt(a.w, u) || slt(a.h, height)) continue;
        if (chosen == 0 || smaller(a, c)) {
            chosen = f;
            c = a;
        }
    }
    return chosen;
}

// Pass 3: the free area whose part right of its next page boundary is large
// enough, the smallest such; no page rule and no exact-fit stop.
u32 pick_split(CpuContext* ctx, u32 u, u32 height) {
    u32 chosen = 0;
    Area c{};
    charge(ctx, 4);
    for (u32 f = lw(ctx, free_list); f != 0; f = lw(ctx, f + rec_next)) {
        charge(ctx, 16);
        loop_edge(ctx);
        Area a = area_at(ctx, f);
        if (band_refuses(ctx, a, height)) continue;
        if (chosen != 0 && matches_one(c, u, height) && !matches_one(a, u, height)) continue;
        u32 boundary = (a.x + 64) & ~63u;
        u32 rest = a.w - (boundary - a.x);
        if (slt(rest, u) || slt(a.h, height)) continue;
        if (chosen == 0 || smaller(a, c)) {
            chosen = f;
            c = a;
        }
    }
    return chosen;
}

// An aligned request (neither side 256 or exactly one): s5 = its units.
bool both_sides_small(CpuContext* ctx) { return ctx->r[s1] != 256 && ctx->r[s2] != 256; }

void insert_aligned(CpuContext* ctx) {
    charge(ctx, 6);
    if (both_sides_small(ctx)) {
        insert_again(ctx, ctx->r[s1] * 2, ctx->r[s2] * 2, ctx->r[sp] + local_x, ctx->r[sp] + local_y, 0,
                     stack_arg(ctx, arg_identifier), CHOSEN_CALL(vram_area_insert, 0x80068540));
    } else {
        insert_again(ctx, 256, 256, ctx->r[sp] + local_x, ctx->r[sp] + local_y, 0, block_identifier,
                     CHOSEN_CALL(vram_area_insert, 0x80068590));
    }
    move(ctx, s6, v0);
    charge(ctx, 2);
    if (ctx->r[s6] == 0) {
        set(ctx, v0, 0);
        return;
    }
    u32 bx = local(ctx, local_x);
    u32 by = local(ctx, local_y);
    u32 u = ctx->r[s5];
    if (both_sides_small(ctx)) {
        local_set(ctx, local_w, 2 * u);
        local_set(ctx, local_h, 2 * ctx->r[s2]);
        local_set(ctx, local_ax, (bx + u - 1) & (0 - u));
        local_set(ctx, local_ay, (by + ctx->r[s2] - 1) & (0 - ctx->r[s2]));
        charge(ctx, 14);
    } else {
        local_set(ctx, local_w, stack_arg(ctx, arg_depth) == 4 ? 64 : 128);
        local_set(ctx, local_h, 256);
        local_set(ctx, local_ax, bx);
        local_set(ctx, local_ay, by);
        charge(ctx, 8);
    }
    // The block's record becomes the request's.
    u32 ax = local(ctx, local_ax);
    u32 ay = local(ctx, local_ay);
    sh(ctx, ctx->r[s6] + rec_x, ax);
    sh(ctx, ctx->r[s6] + rec_y, ay);
    sh(ctx, ctx->r[s6] + rec_w, u);
    sh(ctx, ctx->r[s6] + rec_h, ctx->r[s2]);
    sw(ctx, ctx->r[s3], ax);
    sw(ctx, ctx->r[s4], ay);
    charge(ctx, 8);
    // What lies around it goes back: left, right, top, bottom.
    if (slt(bx, ax)) {
        give_back(ctx, bx, by, ax - bx, local(ctx, local_h), CHOSEN_CALL(vram_free_area_add, 0x80068660),
                  CHOSEN_CALL(vram_free_area_merge, 0x80068668));
        local_set(ctx, local_w, local(ctx, local_x) + local(ctx, local_w) - local(ctx, local_ax));
        charge(ctx, 6);
    }
    charge(ctx, 3);
    if (slt(ctx->r[s5], local(ctx, local_w))) {
        give_back(ctx, local(ctx, local_ax) + ctx->r[s5], local(ctx, local_y), local(ctx, local_w) - ctx->r[s5],
                  local(ctx, local_h), CHOSEN_CALL(vram_free_area_add, 0x800686a0),
                  CHOSEN_CALL(vram_free_area_merge, 0x800686a8));
    }
    charge(ctx, 3);
    if (slt(local(ctx, local_y), local(ctx, local_ay))) {
        give_back(ctx, local(ctx, local_ax), local(ctx, local_y), ctx->r[s5],
                  local(ctx, local_ay) - local(ctx, local_y), CHOSEN_CALL(vram_free_area_add, 0x800686e0),
                  CHOSEN_CALL(vram_free_area_merge, 0x800686e8));
        local_set(ctx, local_h, local(ctx, local_y) + local(ctx, local_h) - local(ctx, local_ay));
        charge(ctx, 6);
    }
    charge(ctx, 3);
    if (slt(ctx->r[s2], local(ctx, local_h))) {
        give_back(ctx, local(ctx, local_ax), local(ctx, local_ay) + ctx->r[s2], ctx->r[s5],
                  local(ctx, local_h) - ctx->r[s2], CHOSEN_CALL(vram_free_area_add, 0x80068720),
                  CHOSEN_CALL(vram_free_area_merge, 0x80068728));
    }
    request_fields(ctx, ctx->r[s6]);
    move(ctx, v0, s6);
}

// The chosen free area s6 cut: the request at x s7, the rest given back.
void cut(CpuContext* ctx) {
    Area c = area_at(ctx, ctx->r[s6]);
    local_set(ctx, local_x, c.x);
    local_set(ctx, local_y, c.y);
    local_set(ctx, local_w, c.w);
    local_set(ctx, local_h, c.h);
    set(ctx, a0, free_list);
    move(ctx, a1, s6);
    charge(ctx, 12);
    CALL(vram_area_list_remove, CHOSEN(0x80068b00));
    move(ctx, a0, s7);
    set(ctx, a1, local(ctx, local_y));
    move(ctx, a2, s5);
    move(ctx, a3, s2);
    charge(ctx, 5);
    CALL(vram_used_area_add, CHOSEN(0x80068b18));
    move(ctx, s6, v0);
    u32 cx = local(ctx, local_x), cy = local(ctx, local_y), cw = local(ctx, local_w), ch = local(ctx, local_h);
    charge(ctx, 6);
    if (cw == ctx->r[s5]) {
        if (slt(ctx->r[s2], ch))
            give_back(ctx, cx, cy + ctx->r[s2], cw, ch - ctx->r[s2], CHOSEN_CALL(vram_free_area_add, 0x80068b50),
                      CHOSEN_CALL(vram_free_area_merge, 0x80068b58));
    } else if (ctx->r[s7] == cx) {
        give_back(ctx, cx + ctx->r[s5], cy, cw - ctx->r[s5], ch, CHOSEN_CALL(vram_free_area_add, 0x80068b88),
                  CHOSEN_CALL(vram_free_area_merge, 0x80068b90));
        cx = local(ctx, local_x), cy = local(ctx, local_y), ch = local(ctx, local_h);
        charge(ctx, 5);
        if (slt(ctx->r[s2], ch))
            give_back(ctx, cx, cy + ctx->r[s2], ctx->r[s5], ch - ctx->r[s2],
                      CHOSEN_CALL(vram_free_area_add, 0x80068bc0), CHOSEN_CALL(vram_free_area_merge, 0x80068bc8));
    } else {
        give_back(ctx, cx, cy, cw - ctx->r[s5], ch, CHOSEN_CALL(vram_free_area_add, 0x80068bf8),
                  CHOSEN_CALL(vram_free_area_merge, 0x80068c00));
        cy = local(ctx, local_y), ch = local(ctx, local_h);
        charge(ctx, 5);
        if (slt(ctx->r[s2], ch))
            give_back(ctx, ctx->r[s7], cy + ctx->r[s2], ctx->r[s5], ch - ctx->r[s2],
                      CHOSEN_CALL(vram_free_area_add, 0x80068c30), CHOSEN_CALL(vram_free_area_merge, 0x80068c38));
    }
    sw(ctx, ctx->r[s3], ctx->r[s7]);
    sw(ctx, ctx->r[s4], local(ctx, local_y));
    charge(ctx, 4);
    request_fields(ctx, ctx->r[s6]);
    move(ctx, v0, s6);
}

// Pass 3's split of the chosen area s6 at its next page boundary, then the
// request made again on the new layout.
void split_and_retry(CpuContext* ctx) {
    Area c = area_at(ctx, ctx->r[s6]);
    u32 boundary = (c.x + 64) & ~63u;
    set(ctx, s7, c.w - (boundary - c.x));
    charge(ctx, 8);
    if (s32(ctx->r[s7]) > 0) {
        set(ctx, a0, boundary);
        set(ctx, a1, c.y);
        move(ctx, a2, s7);
        set(ctx, a3, c.h);
        charge(ctx, 5);
        CALL(vram_free_area_add, CHOSEN(0x80068cd0));
        sh(ctx, ctx->r[s6] + rec_w, lhu(ctx, ctx->r[s6] + rec_w) - ctx->r[s7]);
        charge(ctx, 4);
    }
    insert_again(ctx, ctx->r[s1], ctx->r[s2], ctx->r[s3], ctx->r[s4], 0, stack_arg(ctx, arg_identifier),
                 CHOSEN_CALL(vram_area_insert, 0x80068d18));
    move(ctx, s6, v0);
    charge(ctx, 2);
    if (ctx->r[s6] == 0) return;
    request_fields(ctx, ctx->r[s6]);
    move(ctx, v0, s6);
}

}  // namespace

// a0 = page rule (negative: may cross texture pages), a1 = width in pixels,
// a2 = height in lines, a3 = the word that receives x; on the stack the word
// that receives y, the depth (4, 8 or 16), the aligned flag and the
// identifier the failure message names. v0 = the used record, or 0 when
// there is no room (the message is printed, neither word is written).
void vram_area_insert(CpuContext* ctx) {
    prologue(ctx, frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    move(ctx, s3, a3);
    set(ctx, s4, stack_arg(ctx, arg_y_word));
    charge(ctx, 16);
    // An empty request has no place: its cut would leave empty free areas.
    if (ctx->r[s1] == 0 || ctx->r[s2] == 0) {
        log_line(log_gpu, "video-memory area of %d x %d (identifier %08X) refused: empty", s32(ctx->r[s1]),
                 s32(ctx->r[s2]), stack_arg(ctx, arg_identifier));
        set(ctx, v0, 0);
        epilogue(ctx, frame);
        charge(ctx, 12);
        return;
    }
    set(ctx, s5, units_of(ctx->r[s1], stack_arg(ctx, arg_depth)));
    charge(ctx, 10);
    if (stack_arg(ctx, arg_aligned) != 0) {
        charge(ctx, 4);
        if (ctx->r[s1] == 256 && ctx->r[s2] == 256) {
            sw(ctx, arg_slot(ctx, frame, arg_aligned), 0);
        } else {
            insert_aligned(ctx);
            epilogue(ctx, frame);
            charge(ctx, 12);
            return;
        }
    }
    u32 span = stack_arg(ctx, arg_depth) == 8 ? 128 : 64;
    charge(ctx, 4);
    // Pass 1: at a free area's left edge; pass 2: at its right edge.
    set(ctx, s6, pick(ctx, ctx->r[s5], span, ctx->r[s2], false));
    if (ctx->r[s6] != 0) {
        set(ctx, s7, lhu(ctx, ctx->r[s6] + rec_x));
    } else {
        set(ctx, s6, pick(ctx, ctx->r[s5], span, ctx->r[s2], true));
        if (ctx->r[s6] != 0)
            set(ctx, s7, lhu(ctx, ctx->r[s6] + rec_x) + lhu(ctx, ctx->r[s6] + rec_w) - ctx->r[s5]);
    }
    charge(ctx, 6);
    if (ctx->r[s6] != 0) {
        cut(ctx);
        epilogue(ctx, frame);
        charge(ctx, 12);
        return;
    }
    // Pass 3: split an area at a page boundary and try again.
    set(ctx, s6, pick_split(ctx, ctx->r[s5], ctx->r[s2]));
    charge(ctx, 2);
    if (ctx->r[s6] != 0) {
        split_and_retry(ctx);
        epilogue(ctx, frame);
        charge(ctx, 12);
        return;
    }
    set(ctx, a0, text_no_room);
    set(ctx, a1, stack_arg(ctx, arg_identifier));
    move(ctx, a2, s1);
    move(ctx, a3, s2);
    charge(ctx, 6);
    CALL(bios_printf, CHOSEN(0x80068d80));
    set(ctx, v0, 0);
    epilogue(ctx, frame);
    charge(ctx, 12);
}
