// Calls from the machine core, the devices and the game up to the renderers:
// the GTE feeds the vertex motion cache of frame interpolation, the GPU asks it
// where a vertex stood a frame before, and a hardware renderer may draw the
// game's meshes itself. Inert until app/ fills the entries.
#pragma once
#include "runtime/cpu_context.h"

struct RenderHooks {
    // The transform the following precisely projected vertices use: rotation
    // RT11..RT33, translation TRX-TRZ and the projecting routine's return address.
    void (*vertex_transform)(const s16 rotation[9], const s32 translation[3], u32 site);
    // One projected vertex: its model coordinates, its precise screen position
    // and depth, the transform and the projection distance H.
    void (*vertex)(s16 vx, s16 vy, s16 vz, float x, float y, float w, const s16 rotation[9],
                   const s32 translation[3], float h);
    // First thing in every call of the game's mesh drawing routine: non-zero
    // when it drew the list itself (the routine then returns at once), 0 when
    // it changed nothing and the routine runs.
    int (*precise_mesh_draw)(CpuContext* ctx);
    // Where the vertex now at this precise screen position and depth stood in
    // the previous game frame (out: its x, y and depth); false when unknown.
    bool (*vertex_lookup)(float x, float y, float w, float* prev_x, float* prev_y, float* prev_w);

    // ---- Hooks in the light-object 3-D draw pass lobj_draw_3d (0x8003736c) ----
    // Each reads the registers and stack words named and changes no register.

    // After a multi-part figure's last column: s4 = the object, the word at
    // sp+240 = its mode primitive (its primitives run from there to the
    // primitive pointer), a0 = its ordering-table entry.
    void (*precise_lobj_hook_1)(CpuContext* ctx) = [](CpuContext*) {};
    // After each attached effect, drawn or given up: t2 = its packet (the
    // primitive pointer is past it when kept, at it when given back), t6 =
    // the object, the word at sp+104 = its view depth.
    void (*precise_lobj_hook_2)(CpuContext* ctx) = [](CpuContext*) {};
    // After a flat triangle and its mode primitive are linked: a1 = the
    // triangle, a2 = the object.
    void (*precise_lobj_hook_3)(CpuContext* ctx) = [](CpuContext*) {};
    // After each oriented quad: s1 = the object; s0 = its packet when it has
    // a texture record (the primitive pointer past it when kept, at it when
    // given back), else s0 as it was and nothing written.
    void (*precise_lobj_hook_4)(CpuContext* ctx) = [](CpuContext*) {};
    // After a shard's faces, before the primitive pointer is moved past
    // them: a0 = the end of the last face, s1 = the shard, the screen words
    // of its four points at sp+176, +184, +192 and +200.
    void (*precise_lobj_hook_5)(CpuContext* ctx) = [](CpuContext*) {};
    // After a polyline segment's packet is linked: the packet in a0 (flat 0,
    // a shaded line) or a1 (flat 1, a flat line); the segment block at
    // 0x1f800000 still holds its points and clip parameters.
    void (*precise_lobj_hook_6)(CpuContext* ctx, u32 flat) = [](CpuContext*, u32) {};
    // A two-point line's packet, its tag linked, before the entry points at
    // it: a1 = the packet, s0 = the object.
    void (*precise_lobj_hook_7)(CpuContext* ctx) = [](CpuContext*) {};
    // A trail segment's quad, its vertices written, before it is linked: s0
    // = the quad, s6 = the segment, the primitive pointer past the quad.
    void (*precise_lobj_hook_8)(CpuContext* ctx) = [](CpuContext*) {};

    // First thing in the game's part cast shadow (a) and part glow (b): non-zero
    // when the renderer drew the quad itself (the routine then returns at once).
    int (*precise_world_draw_a)(CpuContext* ctx) = [](CpuContext*) { return 0; };
    int (*precise_world_draw_b)(CpuContext* ctx) = [](CpuContext*) { return 0; };

    // Inside the projected sprite routine hud_text_draw (0x8006aab8), after
    // its quad: a1 = the quad, s3 = the sprite record, the word at sp+88 =
    // the centre's integer screen word.
    void (*precise_sprite3d)(CpuContext* ctx) = [](CpuContext*) {};
    // First thing in the shot line's draw routine shot_effect_draw
    // (0x80025bec), a0 = the effect: non-zero when the renderer ran the
    // routine and fixed its line (the routine then returns at once).
    int (*precise_actor_draw_a)(CpuContext* ctx) = [](CpuContext*) { return 0; };
};

extern RenderHooks render_hooks;
// Set by the front end while frame interpolation is on: only then are vertices handed up.
extern u8 vertex_cache_enabled;

RenderHooks render_hooks_inert();
