#include "runtime/render_hooks.h"

RenderHooks render_hooks_inert() {
    return RenderHooks{
        [](const s16*, const s32*, u32) {},
        [](s16, s16, s16, float, float, float, const s16*, const s32*, float) {},
        [](CpuContext*) { return 0; },
        [](float, float, float, float*, float*, float*) { return false; },
    };
}

RenderHooks render_hooks = render_hooks_inert();
u8 vertex_cache_enabled = 0;
