// Start, shut-down and batch drawing of the OpenGL back end.
#include "render/gl_backend.h"

#include <algorithm>

#include "platform/sdl_video.h"
#include "render/gl_backend_state.h"
#include "render/hw_blend.h"
#include "render/hw_renderer_state.h"
#include "render/hwr_backend.h"
#include "render/msaa_budget.h"
#include "render/shaders.h"
#include "runtime/log.h"
#include "runtime/replacement_hooks.h"

GlBackend glb;

const HwrBackendOps gl_backend_ops = {
    gl_backend_init,     gl_backend_shutdown,       gl_backend_fill,         gl_backend_upload,
    gl_backend_upload_all, gl_backend_copy,         gl_backend_readback,     gl_backend_display_image,
    gl_backend_clear_depth, gl_backend_has_depth,   gl_backend_upload_hd,    gl_backend_show_screen,
};

namespace {

GLuint make_texture(GLsizei w, GLsizei h) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    return t;
}

GLuint texture_framebuffer(GLuint texture) {
    GLuint f = 0;
    gl.GenFramebuffers(1, &f);
    gl.BindFramebuffer(GL_FRAMEBUFFER, f);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    return f;
}

bool make_once() {
    // Objects of an earlier context died with it.
    void* context = sdl_gl_current_context();
    if (glb.draw_program && glb.context == context) return true;
    glb = GlBackend{};
    glb.context = context;
    glb.draw_program = gl_build_program(shader_hw_draw_vert, shader_hw_draw_frag);
    if (!glb.draw_program) return false;
    glb.copy_program = gl_build_program(shader_hw_copy_vert, shader_hw_copy_frag);
    if (!glb.copy_program) {
        gl.DeleteProgram(glb.draw_program);
        glb.draw_program = 0;
        return false;
    }
    const GLuint d = glb.draw_program, c = glb.copy_program;
    glb.u_scale = gl.GetUniformLocation(d, "u_scale");
    glb.u_texwin = gl.GetUniformLocation(d, "u_texwin");
    glb.u_pass = gl.GetUniformLocation(d, "u_pass");
    glb.u_set_mask = gl.GetUniformLocation(d, "u_set_mask");
    glb.u_filter = gl.GetUniformLocation(d, "u_filter");
    glb.u_vram = gl.GetUniformLocation(d, "u_vram");
    glb.u_hd = gl.GetUniformLocation(d, "u_hd");
    glb.u_origin = gl.GetUniformLocation(d, "u_origin");
    glb.u_src = gl.GetUniformLocation(c, "u_src");
    glb.u_copy_scale = gl.GetUniformLocation(c, "u_scale");
    glb.u_off = gl.GetUniformLocation(c, "u_off");

    gl.GenVertexArrays(1, &glb.vao);
    gl.BindVertexArray(glb.vao);
    gl.GenBuffers(1, &glb.vbo);
    gl.BindBuffer(GL_ARRAY_BUFFER, glb.vbo);
    const GLsizei stride = sizeof(HwVertex);
    auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    for (GLuint i = 0; i < 7; i++) gl.EnableVertexAttribArray(i);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(0));
    gl.VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(8));
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(12));
    gl.VertexAttribIPointer(3, 2, GL_UNSIGNED_INT, stride, at(20));
    gl.VertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, at(28));
    gl.VertexAttribIPointer(5, 1, GL_UNSIGNED_INT, stride, at(32));
    gl.VertexAttribPointer(6, 1, GL_FLOAT, GL_FALSE, stride, at(36));
    glb.staging = make_texture(1024, 512);
    return true;
}

// GL_GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX, else GL_TEXTURE_FREE_MEMORY_ATI, else 0.
GLint video_memory_kb() {
    gl_clear_errors();
    GLint kb = 0;
    glGetIntegerv(GL_GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX, &kb);
    if (glGetError() == GL_NO_ERROR && kb > 0) return kb;
    GLint ati[4] = {};
    glGetIntegerv(GL_TEXTURE_FREE_MEMORY_ATI, ati);
    if (glGetError() != GL_NO_ERROR) return 0;
    return ati[0];
}

// Looks for the largest sample count within the budget that makes a complete
// multisampled framebuffer; 1 when none does.
s32 choose_samples(s32 scale) {
    if (hwr.msaa_request < 2) return 1;
    GLint limit = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &limit);
    gl_clear_errors();
    const GLint kb = video_memory_kb();
    const u64 budget = msaa_budget_bytes(kb);
    log_line(log_gpu, "OpenGL: %d MB video memory reported, MSAA image up to %llu MB", kb / 1024,
             (unsigned long long)(budget >> 20));
    s32 m = msaa_first_try(hwr.msaa_request, limit > 0 ? limit : 1, scale, budget);
    while (m >= 2) {
        gl_clear_errors();
        GLuint rb = 0, fb = 0;
        gl.GenRenderbuffers(1, &rb);
        gl.BindRenderbuffer(GL_RENDERBUFFER, rb);
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, m, GL_RGBA8, scale * 1024, scale * 512);
        gl.GenFramebuffers(1, &fb);
        gl.BindFramebuffer(GL_FRAMEBUFFER, fb);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
        if (glGetError() == GL_NO_ERROR && gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            glb.msaa_colour = rb;
            glb.draw_fbo = fb;
            return m;
        }
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.DeleteFramebuffers(1, &fb);
        gl.DeleteRenderbuffers(1, &rb);
        m = msaa_next_try(m);
    }
    gl_clear_errors();
    return 1;
}

void attach_depth(s32 scale, s32 samples) {
    gl_clear_errors();
    gl.GenRenderbuffers(1, &glb.depth);
    gl.BindRenderbuffer(GL_RENDERBUFFER, glb.depth);
    if (samples > 1)
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT32F, scale * 1024, scale * 512);
    else
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, scale * 1024, scale * 512);
    gl.BindFramebuffer(GL_FRAMEBUFFER, glb.draw_fbo);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, glb.depth);
    if (glGetError() == GL_NO_ERROR && gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glDepthMask(GL_TRUE);
        glClearDepth(1.0);
        glClear(GL_DEPTH_BUFFER_BIT);
        return;
    }
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    gl.DeleteRenderbuffers(1, &glb.depth);
    glb.depth = 0;
    gl_clear_errors();
    log_line(log_gpu, "hardware renderer: no depth buffer (Z-buffer off)");
}

bool complete(GLuint fbo) {
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    return gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void clear_colour(GLuint fbo) {
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

void set_blend_state(int index, float constant) {
    const HwBlendState& s = hw_blend_state(index);
    if (!s.enabled) {
        glDisable(GL_BLEND);
        return;
    }
    static constexpr GLenum factors[] = {GL_ZERO, GL_ONE, GL_CONSTANT_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA};
    glEnable(GL_BLEND);
    gl.BlendEquationSeparate(s.reverse_subtract ? GL_FUNC_REVERSE_SUBTRACT : GL_FUNC_ADD, GL_FUNC_ADD);
    gl.BlendFuncSeparate(factors[s.src_rgb], factors[s.dst_rgb], factors[s.src_alpha], factors[s.dst_alpha]);
    gl.BlendColor(0, 0, 0, constant);
}

}  // namespace

bool gl_backend_init(s32 scale) {
    hwr.flush = gl_flush;
    hwr.hazard = gl_flush_resolve;
    if (!sdl_gl_current_context()) {
        log_line(log_gpu, "hardware renderer: no OpenGL context");
        return false;
    }
    if (!gl_functions_loaded() && !gl_load_functions()) return false;
    if (!make_once()) return false;
    gl_backend_shutdown();
    const s32 n = std::clamp(scale, 1, 9);
    gl_clear_errors();
    glb.sampled = make_texture(n * 1024, n * 512);
    glb.sampled_fbo = texture_framebuffer(glb.sampled);
    const s32 samples = choose_samples(n);
    if (samples == 1) {
        glb.draw_tex = make_texture(n * 1024, n * 512);
        glb.draw_fbo = texture_framebuffer(glb.draw_tex);
    }
    if (!complete(glb.draw_fbo) || !complete(glb.sampled_fbo)) {
        log_line(log_gpu, "hardware renderer: %dx VRAM framebuffer not supported", n);
        hwr.scale = n;  // so that the shut-down deletes what was made
        gl_backend_shutdown();
        gl_clear_errors();
        return false;
    }
    glb.samples = samples;
    attach_depth(n, samples);
    clear_colour(glb.draw_fbo);
    clear_colour(glb.sampled_fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    hwr_backend_started(n, samples, gl_flush, gl_flush_resolve);
    log_line(log_gpu, "hardware renderer: %dx (%dx%d VRAM), %dx MSAA", n, n * 1024, n * 512, samples);
    return true;
}

void gl_backend_shutdown() {
    if (hwr.scale == 0) return;
    auto texture = [](GLuint& t) {
        if (t) glDeleteTextures(1, &t);
        t = 0;
    };
    auto framebuffer = [](GLuint& f) {
        if (f) gl.DeleteFramebuffers(1, &f);
        f = 0;
    };
    auto renderbuffer = [](GLuint& r) {
        if (r) gl.DeleteRenderbuffers(1, &r);
        r = 0;
    };
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    framebuffer(glb.display_fbo);
    texture(glb.display_tex);
    renderbuffer(glb.depth);
    framebuffer(glb.draw_fbo);
    framebuffer(glb.sampled_fbo);
    texture(glb.draw_tex);
    renderbuffer(glb.msaa_colour);
    texture(glb.sampled);
    if (glb.hd) {
        texture(glb.hd);
        replacement_hooks.textures_forget();
    }
    glb.samples = 1;
    gl_drop_uploads();
    hwr_backend_stopped();
}

void gl_backend_forget_context(void* context) {
    if (glb.context == context) glb = GlBackend{};
}

void gl_flush() {
    gl_apply_uploads();
    if (hwr.batch.empty()) return;
    const s32 n = hwr.scale;
    gl.BindFramebuffer(GL_FRAMEBUFFER, glb.draw_fbo);
    glViewport(0, 0, n * 1024, n * 512);
    gl_draw_batch(hwr.batch.data(), u32(hwr.batch.size()), hwr.key, hwr.filter, 0, 0, 1024, 512);
    hwr.batch.clear();
}

void gl_flush_resolve() {
    gl_flush();
    DrawnRect& d = hwr.drawn;
    if (!d.valid) return;
    const s32 n = hwr.scale;
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, glb.draw_fbo);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, glb.sampled_fbo);
    gl.BlitFramebuffer(d.x0 * n, d.y0 * n, d.x1 * n, d.y1 * n, d.x0 * n, d.y0 * n, d.x1 * n, d.y1 * n,
                       GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    d.valid = false;
}

void gl_draw_batch(const HwVertex* vertices, u32 count, const HwBatchKey& key, u8 filter, s32 tx, s32 ty, s32 tw,
                   s32 th) {
    const s32 n = hwr.scale;
    // An empty draw area (x1 < x0) draws nothing rather than an invalid scissor.
    const s32 sw = std::max(0, key.area[2] - key.area[0] + 1), sh = std::max(0, key.area[3] - key.area[1] + 1);
    glEnable(GL_SCISSOR_TEST);
    glScissor(n * (key.area[0] - tx), n * (key.area[1] - ty), n * sw, n * sh);
    glViewport(0, 0, n * tw, n * th);
    gl.UseProgram(glb.draw_program);
    gl.Uniform4f(glb.u_origin, float(tx), float(ty), float(tw), float(th));
    gl.ActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, glb.hd);
    gl.ActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, glb.sampled);
    gl.Uniform1i(glb.u_vram, 0);
    gl.Uniform1i(glb.u_hd, 1);
    gl.Uniform1i(glb.u_scale, n);
    gl.Uniform4i(glb.u_texwin, key.texwin[0], key.texwin[1], key.texwin[2], key.texwin[3]);
    gl.Uniform1i(glb.u_set_mask, key.set_mask);
    gl.Uniform1i(glb.u_filter, filter);
    gl.BindVertexArray(glb.vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, glb.vbo);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(count) * GLsizeiptr(sizeof(HwVertex)), vertices, GL_STREAM_DRAW);
    if (key.ztest != 0 && glb.depth) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(key.ztest == 1 ? GL_TRUE : GL_FALSE);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    const HwPassPlan plan = hw_pass_plan(key);
    set_blend_state(plan.first_state, plan.constant_alpha);
    gl.Uniform1i(glb.u_pass, plan.passes == 2 ? 1 : 0);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(count));
    if (plan.passes == 2) {
        set_blend_state(plan.second_state, plan.constant_alpha);
        gl.Uniform1i(glb.u_pass, 2);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(count));
    }
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
}
