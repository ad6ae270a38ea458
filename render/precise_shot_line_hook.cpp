#include "render/precise_effect_hooks.h"
#include "render/precise_view.h"

namespace {

u64 guard = 0;
constexpr u32 line_bytes = 28;  // a 20-byte gouraud line and 8 more bytes

}  // namespace

s32 precise_actor_draw_hook_a(CpuContext* ctx) {
    return precise_run_and_fix(
        ctx, guard, shot_effect_draw_addr, [](CpuContext* c) { return c->r[4]; },
        [](CpuContext* c, u32 start, u32 obj) {
            if (!precise_end_check(c, start, line_bytes)) return;
            const PreciseView view = precise_view_build(c);
            precise_line_store(c, start + 8, precise_project_point(c, view, obj + 108), start + 16,
                               precise_project_point(c, view, obj + 24));
        });
}
