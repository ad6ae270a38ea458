// Helpers for the GPU tests: a reset machine with the whole of VRAM as the
// draw area, and short ways to send words and read pixels.
#pragma once
#include <initializer_list>

#include "devices/gpu.h"
#include "devices/gpu_state.h"
#include "replacements/screens_standin.h"
#include "replacements/texreplace_standin.h"
#include "runtime/settings.h"
#include "tests/support/machine.h"

inline void gp0(std::initializer_list<u32> words) {
    for (u32 w : words) gpu_gp0_write(&cpu, w);
}
inline void gp1(u32 word) { gpu_gp1_write(&cpu, word); }

// A reset machine whose GPU draws anywhere in VRAM with no offset.
inline CpuContext* gpu_test_reset() {
    CpuContext* ctx = test_machine_reset();
    screens_standin = ScreensStandin{};
    texrepl_standin = TexreplStandin{};
    settings_applied.aspect_factor = 1.0f;
    gp0({0xE3000000, 0xE4000000 | (511 << 10) | 1023, 0xE5000000});
    return ctx;
}

inline u16 pixel(s32 x, s32 y) { return vram_at(x, y); }

// Fills VRAM with one value, for tests that need to see what was written.
inline void vram_fill_all(u16 value) {
    for (u16& p : gpu_vram) p = value;
}

// A 15-bit colour word for GP0 from 5-bit channels.
inline u32 colour_word(u32 r5, u32 g5, u32 b5) { return (r5 << 3) | (g5 << 11) | (b5 << 19); }
inline u32 xy(s32 x, s32 y) { return (u32(y & 0x7FF) << 16) | u32(x & 0x7FF); }
