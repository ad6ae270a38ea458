// The OpenGL presentation: its start and end, and the picture drawn into the
// window through the scaler or the CRT filter, with FXAA after the scaler.
#include "render/present_gl.h"

#include <algorithm>

#include "platform/sdl_layer.h"
#include "platform/sdl_video.h"
#include "render/gl_backend.h"
#include "render/last_frame.h"
#include "render/overlay_surface.h"
#include "render/present_gl_state.h"
#include "render/present_ops.h"
#include "render/present_rect.h"
#include "render/present_time.h"
#include "render/shaders.h"
#include "runtime/log.h"

GlPresent glp;

const PresentOps gl_present_ops = {
    gl_present_init,        gl_present_shutdown,         gl_present_set_vsync, gl_present_upload_frame,
    gl_present_frame,       gl_present_repeat_last,      gl_present_overlay_begin,
    gl_present_overlay_end, gl_present_overlay_picture,  gl_present_finish,    gl_present_screenshot,
};

namespace {

GlPresentProgram build(const char* fragment_source) {
    GlPresentProgram p;
    p.id = gl_build_program(shader_present_quad_vert, fragment_source);
    if (!p.id) return p;
    auto at = [&](const char* name) { return gl.GetUniformLocation(p.id, name); };
    p.u_tex = at("u_tex");
    p.u_rect = at("u_rect");
    p.u_tex_size = at("u_tex_size");
    p.u_out_size = at("u_out_size");
    p.u_lines = at("u_lines");
    p.u_time = at("u_time");
    p.u_px = at("u_px");
    return p;
}

void make_quad() {
    static constexpr float corners[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    gl.GenVertexArrays(1, &glp.vao);
    gl.BindVertexArray(glp.vao);
    gl.GenBuffers(1, &glp.vbo);
    gl.BindBuffer(GL_ARRAY_BUFFER, glp.vbo);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
}

void window_pixels(s32& width, s32& height) {
    int w = 0, h = 0;
    sdl_window_size_in_pixels(present_window, w, h);
    width = w;
    height = h;
}

// The intermediate image the scaler draws into when FXAA follows; made anew
// only when the picture's whole-pixel size changes.
void fxaa_target(s32 width, s32 height) {
    GlPresentTexture& t = glp.fxaa_image;
    if (t.id && t.width == width && t.height == height) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, glp.fxaa_fbo);
        return;
    }
    if (glp.fxaa_fbo) gl.DeleteFramebuffers(1, &glp.fxaa_fbo);
    if (t.id) glDeleteTextures(1, &t.id);
    t = {gl_present_texture(width, height), width, height};
    gl.GenFramebuffers(1, &glp.fxaa_fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, glp.fxaa_fbo);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.id, 0);
}

}  // namespace

const std::string& crt_program_source() {
    static const std::string source =
        std::string(shader_present_crt_head_glsl) + shader_crt_body_glsl + shader_present_crt_main_glsl;
    return source;
}

GLuint gl_present_texture(s32 width, s32 height) {
    GLuint t = 0;
    gl.ActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Eight bits per channel, in the byte order of the uploads where the
    // driver can choose it: uploads are then plain copies.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    return t;
}

void gl_present_quad() {
    gl.BindVertexArray(glp.vao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void gl_present_blend_on() {
    glEnable(GL_BLEND);
    gl.BlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
}

bool gl_present_init(SDL_Window* window) {
    gl_present_shutdown();
    glp.context = sdl_gl_create_context(window);
    if (!glp.context) {
        log_line(log_host, "OpenGL context failed: %s", sdl_error().c_str());
        return false;
    }
    present_window = window;
    sdl_gl_make_current(window, glp.context);
    bool ok = gl_load_functions();
    if (ok) {
        log_line(log_host, "OpenGL: %s / %s", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                 reinterpret_cast<const char*>(glGetString(GL_VERSION)));
        glp.scaler = build(shader_present_scaler_frag);
        glp.crt = build(crt_program_source().c_str());
        glp.fxaa = build(shader_present_fxaa_frag);
        glp.copy = build(shader_present_copy_frag);
        ok = glp.scaler.id && glp.crt.id && glp.fxaa.id && glp.copy.id;
    }
    if (!ok) {
        gl_present_shutdown();
        return false;
    }
    make_quad();
    return true;
}

void gl_present_shutdown() {
    overlay_surface_free();
    if (glp.context) {
        // The hardware renderer's objects go with the context too.
        gl_backend_forget_context(glp.context);
        sdl_gl_delete_context(glp.context);
    }
    glp = GlPresent{};
    present_window = nullptr;
    last_presented_picture = LastFrame{};
}

bool gl_present_set_vsync(bool on) { return glp.context && sdl_gl_set_swap_interval(on ? 1 : 0); }

void gl_present_upload_frame(const u32* pixels, s32 width, s32 height, const PresentOptions& options) {
    if (!glp.context || width <= 0 || height <= 0) return;
    GlPresentTexture& t = glp.frame;
    if (!t.id || t.width != width || t.height != height) {
        if (t.id) glDeleteTextures(1, &t.id);
        t = {gl_present_texture(width, height), width, height};
    }
    gl.ActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    last_presented_picture = {true, t.id, width, height, 0, 0, width, height, height};
    gl_present_draw(t.id, width, height, 0, 0, width, height, height, options);
}

void gl_present_frame(u32 texture, s32 texture_width, s32 texture_height, s32 x, s32 y, s32 w, s32 h, s32 lines,
                      const PresentOptions& options) {
    if (!glp.context) return;
    last_presented_picture = {true, texture, texture_width, texture_height, x, y, w, h, lines};
    gl_present_draw(texture, texture_width, texture_height, x, y, w, h, lines, options);
}

void gl_present_repeat_last(const PresentOptions& options) {
    if (!glp.context) return;
    const LastFrame& f = last_presented_picture;
    if (f.valid) {
        gl_present_draw(f.image, f.texture_width, f.texture_height, f.x, f.y, f.w, f.h, f.lines, options);
        return;
    }
    s32 width = 0, height = 0;
    window_pixels(width, height);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

void gl_present_draw(u32 texture, s32 texture_width, s32 texture_height, s32 x, s32 y, s32 w, s32 h, s32 lines,
                     const PresentOptions& options) {
    if (!glp.context) return;
    s32 width = 0, height = 0;
    window_pixels(width, height);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    present_aspect_rect(options.aspect, width, height);
    const PictureRect r = game_picture_rect;
    const GLint vx = GLint(r.x), vy = GLint(r.y), vw = GLint(r.w), vh = GLint(r.h);
    glViewport(vx, vy, vw, vh);
    const bool fxaa = options.fxaa && !options.crt;
    if (fxaa) {
        const s32 iw = std::max(vw, 1), ih = std::max(vh, 1);
        fxaa_target(iw, ih);
        glViewport(0, 0, iw, ih);
    }

    const GlPresentProgram& p = options.crt ? glp.crt : glp.scaler;
    gl.UseProgram(p.id);
    gl.ActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.Uniform1i(p.u_tex, 0);
    gl.Uniform2f(p.u_tex_size, float(texture_width), float(texture_height));
    gl.Uniform4f(p.u_rect, float(x), float(y), float(w), float(h));
    gl.Uniform2f(p.u_out_size, r.w, r.h);
    if (options.crt) {
        gl.Uniform1f(p.u_lines, lines > 300 ? float(lines) * 0.5f : float(lines));
        gl.Uniform1f(p.u_time, present_crt_seconds());
    }
    gl_present_quad();

    if (fxaa) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(vx, vy, vw, vh);
        gl.UseProgram(glp.fxaa.id);
        glBindTexture(GL_TEXTURE_2D, glp.fxaa_image.id);
        gl.Uniform1i(glp.fxaa.u_tex, 0);
        gl.Uniform2f(glp.fxaa.u_px, 1.0f / float(glp.fxaa_image.width), 1.0f / float(glp.fxaa_image.height));
        gl_present_quad();
    }
}
