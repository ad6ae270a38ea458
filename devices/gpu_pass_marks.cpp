// The drawing-pass marks and the text hooks: hooks in the game's drawing
// routines note where in the primitive buffer each pass and each text call
// put its primitives, so that the GPU can tell 2-D parts of the picture apart.
#include "devices/gpu_pass_marks.h"

#include <algorithm>
#include <unordered_set>

#include "runtime/game_call.h"
#include "runtime/game_memory.h"
#include "runtime/host.h"
#include "runtime/log.h"
#include "runtime/service_hooks.h"
#include "runtime/speculative_run.h"

GpuPassMarks gpu_pass_marks;

namespace {

// Each mark site: the return address into the game's frame drawer (or, for the
// boss bar, into the menu and HUD driver) that a call of the pass has.
constexpr u32 mark_site_return[pass_mark_count] = {0x80030a38, 0x80030a40, 0x80030a48,
                                                   0x80030a50, 0x8006df80, 0x80030a28};

u32 prim_pointer(CpuContext* ctx) { return game_read32(ctx, prim_pointer_word) & 0x1ffffc; }

u32 ram_address(u32 link) { return 0x80000000u | (link & 0xffffff); }

s32 clamp_edge(s32 v) { return std::clamp(v, -4096, 4096); }

}  // namespace

void hook_prim_buffer_mark(CpuContext* ctx, u32 site) {
    if (site >= u32(pass_mark_count) || ctx->r[31] != mark_site_return[site]) return;
    u32* m = gpu_pass_marks.mark;
    const u32 p = prim_pointer(ctx);
    switch (site) {
        case 0:
            m[0] = p;
            m[1] = m[3] = m[4] = pass_not_reached;
            break;
        case 2: break;
        default: m[site] = p; break;
    }
}

void hook_record_prim_address(CpuContext* ctx) {
    std::vector<u32>& r = gpu_pass_marks.recorded;
    if (r.size() < recorded_prims_max) r.push_back(ctx->r[17] & 0xffffff);
}

s32 hook_title_version(CpuContext* ctx, u32 routine) {
    GpuPassMarks& g = gpu_pass_marks;
    if (routine >= 3 || g.guard[routine]) return 0;
    const u32 start = prim_pointer(ctx);
    if (start < g.last_text_start) {
        g.text_ranges.clear();
        g.text_transforms.clear();
        g.boxes.clear();
    }
    g.last_text_start = start;
    const u32 a0 = ctx->r[4], a1 = ctx->r[5], a2 = ctx->r[6], a3 = ctx->r[7];
    float angle = 0.0f;
    if (routine == 0) {
        if (a2 == title_version_text && !in_speculative_run()) {
            if (g.title_frame == 0) log_line(log_host, "title screen (version shown)");
            g.title_frame = host.emulated_frame_count();
        }
        angle = service_hooks.subtitle_tilt(a2);
    }
    const float origin_x = float(s32(a0)), origin_y = float(s32(a1));
    g.recorded.clear();
    game_rerun(ctx, g.guard[routine], text_routine_addr[routine]);
    const u32 end = prim_pointer(ctx);
    if (routine == 0) text_prims_reorder(ctx, start, end);
    if (start < end && g.text_ranges.size() < text_ranges_max) g.text_ranges.push_back({start, end});
    if (routine == 0 && menu_text_records && menu_text_records->size() < menu_text_records_max)
        menu_text_records->push_back({a2, start, end});
    if (start < end && angle != 0.0f && g.text_transforms.size() < text_transforms_max)
        g.text_transforms.push_back({start, end, origin_x, origin_y, angle});
    if (routine == 2) ui_quad_capture(ctx, a3, a2);
    return 1;
}

void text_prims_reorder(CpuContext* ctx, u32 start, u32 end) {
    std::vector<u32>& recorded = gpu_pass_marks.recorded;
    if (recorded.empty()) return;
    const u32 head = game_read32(ctx, frame_current_word) + 112 + 4 * game_read16(ctx, text_ot_index_half);
    std::vector<u32> own, others;
    std::unordered_set<u32> seen;
    u32 link = game_read32(ctx, head) & 0xffffff;
    for (u32 n = 0; n < text_chain_limit && link >= start && link < end && seen.insert(link).second; n++) {
        const bool is_own = std::find(recorded.begin(), recorded.end(), link) != recorded.end();
        (is_own ? own : others).push_back(link);
        link = game_read32(ctx, ram_address(link)) & 0xffffff;
    }
    const u32 continuation = link;
    recorded.clear();
    if (own.empty()) return;
    for (u32 p : others) {
        const u32 cmd = ram_address(p) + 7;
        game_write8(ctx, cmd, game_read8(ctx, cmd) & ~2u);
    }
    own.insert(own.end(), others.begin(), others.end());
    auto relink = [&](u32 addr, u32 next) {
        game_write32(ctx, addr, (game_read32(ctx, addr) & 0xff000000) | next);
    };
    relink(head, own.front());
    for (size_t i = 0; i < own.size(); i++)
        relink(ram_address(own[i]), i + 1 < own.size() ? own[i + 1] : continuation);
}

void ui_quad_capture(CpuContext* ctx, u32 icon, u32 packet) {
    const u32 base = game_read32(ctx, button_icon_base_word);
    u16 buttons;
    if (icon == base + 8) buttons = button_triangle;
    else if (icon == base) buttons = button_cross;
    else return;
    s32 min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    for (u32 k = 0; k < 4; k++) {
        const u32 word = game_read32(ctx, packet + 8 + 8 * k);
        const s32 x = s16(word), y = s16(word >> 16);
        min_x = k ? std::min(min_x, x) : x;
        min_y = k ? std::min(min_y, y) : y;
        max_x = k ? std::max(max_x, x) : x;
        max_y = k ? std::max(max_y, y) : y;
    }
    const u32 first = game_read32(ctx, packet + 8);
    for (u32 k = 1; k < 4; k++) game_write32(ctx, packet + 8 + 8 * k, first);
    std::vector<ButtonIconBox>& boxes = gpu_pass_marks.boxes;
    if (boxes.size() < button_boxes_max)
        boxes.push_back({clamp_edge(min_x), clamp_edge(min_y), clamp_edge(max_x), clamp_edge(max_y), buttons});
}

bool gpu_in_text_range(u32 offset) {
    for (const TextRange& r : gpu_pass_marks.text_ranges)
        if (offset >= r.start && offset < r.end) return true;
    return false;
}

const TextTransform* gpu_text_transform(u32 offset) {
    for (const TextTransform& t : gpu_pass_marks.text_transforms)
        if (offset >= t.start && offset < t.end) return &t;
    return nullptr;
}

std::vector<ButtonIconBox> gpu_frame_draw_records() {
    const GpuPassMarks& g = gpu_pass_marks;
    if (host.emulated_frame_count() - g.last_boxes_frame > 3) return {};
    return g.last_boxes;
}

bool title_screen_recent() {
    const u64 now = host.emulated_frame_count();
    const u64 title = gpu_pass_marks.title_frame;
    return (title != 0 && now - title < 4) || (menu_drawn_frame != 0 && now - menu_drawn_frame < 4);
}

void gpu_pass_marks_list_reset() {
    GpuPassMarks& g = gpu_pass_marks;
    g.text_ranges.clear();
    g.text_transforms.clear();
    g.last_text_start = 0;
    if (!g.boxes.empty()) {
        g.last_boxes.swap(g.boxes);
        g.boxes.clear();
        g.last_boxes_frame = host.emulated_frame_count();
    }
    for (u32& m : g.mark) m = 0;
}
