// The light-object hooks' machine: a turned camera with the GTE's screen
// offset and projection distance, the game's sine table, the recording back
// end running, and the projection computed here in double precision from the
// formulas (not from the hooks' helpers) to check the stored words and shadows.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "devices/gpu.h"
#include "render/gpu_renderer.h"
#include "render/hw_renderer.h"
#include "render/hwr_backend.h"
#include "render/precise_lobj_hooks.h"
#include "render/precise_view.h"
#include "runtime/gte_registers.h"
#include "runtime/memory.h"
#include "runtime/render_hooks.h"
#include "runtime/settings.h"
#include "tests/support/machine.h"
#include "tests/support/recording_backend.h"

namespace lobj_fixture {

// About 20 degrees about y and a little tilt, at (1500, -300, -2000); screen
// centre (160.5, 112.75), H 320.
constexpr s16 camera_rot[9] = {3849, 0, 1401, -97, 4086, 266, -1398, -283, 3840};
constexpr s32 camera_pos[3] = {1500, -300, -2000};
constexpr double ofs_x = 160.5, ofs_y = 112.75, h = 320.0;

inline s16 sine_entry(u32 i) { return s16(std::lround(4096.0 * std::sin(i * 2.0 * M_PI / 4096.0))); }
inline s16 cosine_entry(u32 i) { return s16(std::lround(4096.0 * std::cos(i * 2.0 * M_PI / 4096.0))); }

struct Screen {
    double x, y, depth;
};

// A point in world units, in double precision throughout.
inline Screen project(const double p[3], double xs) {
    double d[3], v[3];
    for (int i = 0; i < 3; i++) d[i] = p[i] - camera_pos[i];
    for (int r = 0; r < 3; r++)
        v[r] = (camera_rot[3 * r] * d[0] + camera_rot[3 * r + 1] * d[1] + camera_rot[3 * r + 2] * d[2]) / 4096.0;
    if (v[2] <= 0) return {0, 0, v[2]};
    return {ofs_x + xs * h * v[0] / v[2], ofs_y + h * v[1] / v[2], v[2]};
}
// A 20.12 point.
inline Screen project_fixed(const s32 p[3], double xs) {
    const double w[3] = {p[0] / 4096.0, p[1] / 4096.0, p[2] / 4096.0};
    return project(w, xs);
}

inline void write_vec3(u32 addr, const s32 p[3]) {
    for (u32 i = 0; i < 3; i++) ram_write32(addr + 4 * i, u32(p[i]));
}

inline u32 word_of(double x, double y) {
    auto c = [](double v) { return u32(std::clamp<s32>(s32(std::lround(v)), -1024, 1023)) & 0xFFFF; };
    return c(x) | c(y) << 16;
}

// The vertex word at addr and its shadow hold (x, y) at this depth. The word
// is the rounding of the position; only where the position lies within a
// thousandth of a rounding edge may single precision round it either way.
inline void expect_vertex(u32 addr, double x, double y, double depth, const std::string& what) {
    const u32 got = ram_read32(addr);
    bool found = false;
    for (double dx : {-1e-3, 1e-3})
        for (double dy : {-1e-3, 1e-3}) found |= got == word_of(x + dx, y + dy);
    EXPECT_TRUE(found) << what << " at " << std::hex << addr << ": " << got << " for " << std::dec << x << ", "
                       << y;
    const VertexShadow& s = ram_word_shadow(addr);
    EXPECT_EQ(s.raw, got) << what;
    EXPECT_NEAR(s.x, x, 2e-3 + std::fabs(x) * 4e-6) << what;
    EXPECT_NEAR(s.y, y, 2e-3 + std::fabs(y) * 4e-6) << what;
    EXPECT_NEAR(s.w, depth, depth * 1e-6) << what;
}

// The pass's integer primitives before a hook: a pattern, no shadows.
inline void fill_prims(u32 at, u32 bytes) {
    for (u32 i = 0; i < bytes; i += 4) {
        ram_write32(at + i, 0xA5000000u | i);
        ram_word_shadow(at + i) = VertexShadow{};
    }
}
inline void expect_untouched(u32 at, u32 bytes, const std::string& what) {
    for (u32 i = 0; i < bytes; i += 4) {
        EXPECT_EQ(ram_read32(at + i), 0xA5000000u | i) << what << " +" << i;
        EXPECT_EQ(ram_word_shadow(at + i).raw, 0u) << what << " +" << i;
    }
}

class PreciseLobj : public testing::Test {
protected:
    void SetUp() override {
        ctx = test_machine_reset();
        recording_backend_install();
        ASSERT_TRUE(hwr_backend_init(1));
        ASSERT_TRUE(hw_renderer_active());
        settings_applied.aspect_factor = 1.0f;
        for (u32 i = 0; i < 9; i++) ram_write16(camera_rotation_words + 2 * i, u16(camera_rot[i]));
        for (u32 i = 0; i < 3; i++) ram_write32(camera_position_words + 4 * i, u32(camera_pos[i]));
        gte_ctc2(ctx, 24, u32(s32(ofs_x * 65536)));
        gte_ctc2(ctx, 25, u32(s32(ofs_y * 65536)));
        gte_ctc2(ctx, 26, u32(h));
        for (u32 i = 0; i < 4096; i++) {
            ram_write16(sine_table_addr + 4 * i, u16(sine_entry(i)));
            ram_write16(sine_table_addr + 4 * i + 2, u16(cosine_entry(i)));
        }
        ctx->r[29] = 0x801ffe00;
    }
    void TearDown() override { recording_backend_remove(); }
    void set_factor(float xs) { settings_applied.aspect_factor = xs; }
    CpuContext* ctx = nullptr;
};

}  // namespace lobj_fixture
