// The OpenGL presentation's end of the frame: the UI overlay and the two
// pictures blended over the picture, the window read back for screenshots,
// and the buffer swap.
#include <algorithm>

#include "platform/sdl_video.h"
#include "render/overlay_surface.h"
#include "render/present_gl.h"
#include "render/present_gl_state.h"
#include "render/present_rect.h"
#include "render/screenshot_bmp.h"
#include "runtime/log.h"

namespace {

void draw_blended(GLuint texture) {
    gl_present_blend_on();
    gl.UseProgram(glp.copy.id);
    gl.ActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    gl.Uniform1i(glp.copy.u_tex, 0);
    gl_present_quad();
    glDisable(GL_BLEND);
}

}  // namespace

SDL_Renderer* gl_present_overlay_begin() {
    if (!glp.context) return nullptr;
    bool recreated = false;
    SDL_Renderer* renderer = overlay_surface_begin(recreated);
    if (!renderer) return nullptr;
    GlPresentTexture& t = glp.overlay;
    if (recreated || !t.id) {
        if (t.id) glDeleteTextures(1, &t.id);
        t = {gl_present_texture(overlay_surface.width, overlay_surface.height), overlay_surface.width,
             overlay_surface.height};
        glp.overlay_bands.assign(overlay_surface.drawn.size(), 1);  // a new texture holds anything
    }
    return renderer;
}

void gl_present_overlay_end() {
    if (!glp.context || !overlay_surface.renderer || !glp.overlay.id) return;
    overlay_surface_flush();
    int pitch = 0;
    const u8* pixels = overlay_surface_pixels(pitch);
    gl.ActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, glp.overlay.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / 4);
    overlay_surface_changed_rows(glp.overlay_bands, [&](int y0, int y1) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, glp.overlay.width, y1 - y0, GL_BGRA, GL_UNSIGNED_BYTE,
                        pixels + size_t(y0) * size_t(pitch));
    });
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    int width = 0, height = 0;
    sdl_window_size_in_pixels(present_window, width, height);
    const PictureRect r = present_fit_4_3(float(width), float(height));
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(GLint(r.x), GLint(r.y), GLint(r.w), GLint(r.h));
    draw_blended(glp.overlay.id);
}

void gl_present_overlay_picture(s32 slot, const u32* pixels, s32 width, s32 height, s32 x, s32 y, bool upload) {
    if (!glp.context || width <= 0 || height <= 0) return;
    GlPresentTexture& t = glp.slots[slot >= 1 ? 1 : 0];
    if (t.id && t.width == width && t.height == height) {
        gl.ActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, t.id);
    } else {
        if (t.id) glDeleteTextures(1, &t.id);
        t = {gl_present_texture(width, height), width, height};
        upload = true;
    }
    if (upload) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(x, y, width, height);
    draw_blended(t.id);
}

void gl_present_finish() {
    if (!glp.context) return;
    sdl_gl_swap(present_window);
    glFinish();
}

bool gl_present_read_window(std::vector<u32>& pixels, s32& width, s32& height) {
    width = height = 0;
    if (!glp.context) return false;
    int w = 0, h = 0;
    sdl_window_size_in_pixels(present_window, w, h);
    width = std::max(w, 0);
    height = std::max(h, 0);
    pixels.resize(size_t(width) * size_t(height));
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (!pixels.empty()) glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL reads the bottom row first.
    for (s32 top = 0, bottom = height - 1; top < bottom; top++, bottom--)
        std::swap_ranges(pixels.begin() + ptrdiff_t(top) * width, pixels.begin() + ptrdiff_t(top + 1) * width,
                         pixels.begin() + ptrdiff_t(bottom) * width);
    return true;
}

bool gl_present_screenshot(const char* path) {
    std::vector<u32> pixels;
    s32 width = 0, height = 0;
    if (!gl_present_read_window(pixels, width, height)) {
        log_line(log_host, "screenshot %s failed", path);
        return false;
    }
    return screenshot_write_bmp(pixels.data(), width, height, path);
}
