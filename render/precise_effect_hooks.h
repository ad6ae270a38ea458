// Precise vertices for the game's projected sprites and its shot lines: the
// sprite hook moves the quad the sprite routine wrote onto the precise centre;
// the shot-line hook runs the effect's draw routine itself and projects the
// line it drew again. Both do nothing unless a hardware renderer runs.
#pragma once
#include "runtime/cpu_context.h"

constexpr u32 hud_text_draw_addr = 0x8006aab8;
constexpr u32 shot_effect_draw_addr = 0x80025bec;

// Inside the sprite routine after its quad: a1 = the quad, s3 = the sprite
// record, the routine's integer screen word of the centre at sp+88.
void precise_sprite3d_hook(CpuContext* ctx);
// At the entry of the shot line's draw routine, a0 = the effect object: 0
// when the routine is to run its own body, else 1 (it has run).
s32 precise_actor_draw_hook_a(CpuContext* ctx);
