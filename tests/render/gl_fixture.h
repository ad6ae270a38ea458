// A machine whose GPU draws through the OpenGL renderer in a hidden window;
// tests skip when no OpenGL context can be made here.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "devices/gpu.h"
#include "devices/gpu_state.h"
#include "render/gl_functions.h"
#include "render/gpu_renderer.h"
#include "render/hw_renderer.h"
#include "render/hwr_backend.h"
#include "render/renderer_kind.h"
#include "runtime/settings.h"
#include "tests/support/gl_context.h"
#include "tests/support/machine.h"

inline void gp0(std::initializer_list<u32> words) {
    for (u32 w : words) gpu_gp0_write(&cpu, w);
}
inline void gp1(u32 word) { gpu_gp1_write(&cpu, word); }
inline u32 xy(s32 x, s32 y) { return (u32(y & 0xFFFF) << 16) | u32(x & 0xFFFF); }
inline u32 wh(s32 w, s32 h) { return (u32(h) << 16) | u32(w); }

// Resets the machine with the whole of VRAM as the draw area.
inline void gpu_machine_reset() {
    test_machine_reset();
    settings_applied.aspect_factor = 1.0f;
    gp0({0xE3000000, 0xE4000000 | (511 << 10) | 1023, 0xE5000000});
}

// Reads a texture of the back end whole, as RGBA8 words.
inline std::vector<u32> read_texture(GLuint texture, s32 w, s32 h) {
    GLuint fbo = 0;
    gl.GenFramebuffers(1, &fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<u32> pixels(size_t(w) * size_t(h));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.DeleteFramebuffers(1, &fbo);
    return pixels;
}

class GlRenderer : public testing::Test {
protected:
    void SetUp() override {
        if (!gl_context_available()) GTEST_SKIP() << gl_context_unavailable_reason();
        ASSERT_TRUE(gl_context_open());
        renderer_kind_set(renderer_opengl);
        gpu_machine_reset();
    }
    void TearDown() override {
        if (hw_renderer_active()) gpu_set_renderer(0, 1);
        hwr_set_filter(0);
    }
    // Starts the hardware renderer on the GPU's current VRAM.
    void start(s32 scale, s32 samples = 1) { ASSERT_EQ(gpu_set_renderer(scale, samples), scale); }
    // The software VRAM after reading the hardware picture back.
    static std::vector<u16> vram_now() {
        if (hw_renderer_active()) hwr_backend_readback(0, 0, vram_width, vram_height, gpu_vram);
        return std::vector<u16>(gpu_vram, gpu_vram + vram_pixels);
    }
};
