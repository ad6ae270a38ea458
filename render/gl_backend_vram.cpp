// The OpenGL back end's VRAM operations: fills, uploads, copies, read-back,
// the displayed picture, depth frames, the HD atlas and screen pictures.
#include <algorithm>
#include <vector>

#include "render/gl_backend.h"
#include "render/gl_backend_state.h"
#include "render/hw_renderer.h"
#include "render/hw_renderer_state.h"
#include "render/hw_transfer_pieces.h"
#include "render/vram_pieces.h"

namespace {

std::vector<u32> pixels;  // conversion buffer for read-back

// Uploads waiting to be drawn into the images: their pixels, converted, at
// their place in a scale-1 copy of VRAM, and the pieces. Many small uploads
// then cost one staging write and one draw per image instead of one each.
struct PendingUploads {
    std::vector<u32> mirror;
    std::vector<VramPiece> pieces;
    s32 x0 = 1024, y0 = 512, x1 = 0, y1 = 0;
};
PendingUploads pending;
constexpr size_t pending_limit = 4096;

void full_viewport() { glViewport(0, 0, hwr.scale * 1024, hwr.scale * 512); }

void quad_vertices(s32 x, s32 y, s32 w, s32 h) {
    const float x0 = float(x), y0 = float(y), x1 = float(x + w), y1 = float(y + h);
    const float corners[6][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y0}, {x1, y1}, {x0, y1}};
    HwVertex v[6] = {};
    for (int i = 0; i < 6; i++) {
        v[i].x = corners[i][0];
        v[i].y = corners[i][1];
    }
    gl.BindVertexArray(glb.vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, glb.vbo);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
}

// One piece of an upload that lies inside VRAM, converted now and drawn into
// both images before anything else uses them.
void stage_piece(s32 x, s32 y, s32 w, s32 h, const u16* vram) {
    PendingUploads& p = pending;
    p.mirror.resize(1024 * 512);
    for (s32 r = 0; r < h; r++) {
        const u16* row = vram + size_t(y + r) * 1024 + size_t(x);
        u32* out = p.mirror.data() + size_t(y + r) * 1024 + size_t(x);
        for (s32 c = 0; c < w; c++) out[c] = color15_to_rgba8(row[c]);
    }
    p.pieces.push_back(VramPiece{x, y, w, h, 0, 0});
    p.x0 = std::min(p.x0, x);
    p.y0 = std::min(p.y0, y);
    p.x1 = std::max(p.x1, x + w);
    p.y1 = std::max(p.y1, y + h);
    if (p.pieces.size() >= pending_limit) gl_apply_uploads();
}

// The framebuffer that holds the current picture: after a flush the draw
// image, or with multisampling the sampled image after a resolve.
GLuint current_picture(GLuint& texture) {
    if (glb.samples > 1) {
        gl_flush_resolve();
        texture = glb.sampled;
        return glb.sampled_fbo;
    }
    gl_flush();
    texture = glb.draw_tex;
    return glb.draw_fbo;
}

}  // namespace

void gl_apply_uploads() {
    PendingUploads& p = pending;
    if (p.pieces.empty()) return;
    // The staging texture takes the pieces' bounding box at scale 1 ...
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 1024);
    gl.ActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, glb.staging);
    glTexSubImage2D(GL_TEXTURE_2D, 0, p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0, GL_RGBA, GL_UNSIGNED_BYTE,
                    p.mirror.data() + size_t(p.y0) * 1024 + size_t(p.x0));
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // ... and the copy program draws every piece, scaled, into both images.
    std::vector<HwVertex> quads(p.pieces.size() * 6);
    for (size_t i = 0; i < p.pieces.size(); i++) {
        const VramPiece& q = p.pieces[i];
        const float x0 = float(q.x), y0 = float(q.y), x1 = float(q.x + q.w), y1 = float(q.y + q.h);
        const float corners[6][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (int k = 0; k < 6; k++) {
            quads[i * 6 + k].x = corners[k][0];
            quads[i * 6 + k].y = corners[k][1];
        }
    }
    gl.BindVertexArray(glb.vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, glb.vbo);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(HwVertex)), quads.data(), GL_STREAM_DRAW);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    gl.UseProgram(glb.copy_program);
    gl.Uniform1i(glb.u_src, 0);
    gl.Uniform1i(glb.u_copy_scale, hwr.scale);
    gl.Uniform2i(glb.u_off, 0, 0);
    for (GLuint fbo : {glb.draw_fbo, glb.sampled_fbo}) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
        full_viewport();
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(quads.size()));
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    p.pieces.clear();
    p.x0 = 1024;
    p.y0 = 512;
    p.x1 = p.y1 = 0;
}

void gl_drop_uploads() {
    pending.pieces.clear();
    pending.x0 = 1024;
    pending.y0 = 512;
    pending.x1 = pending.y1 = 0;
}

void gl_draw_image_quad(GLuint texture, s32 offset_x, s32 offset_y, s32 scale, s32 x, s32 y, s32 w, s32 h,
                        GLuint target_fbo) {
    gl.BindFramebuffer(GL_FRAMEBUFFER, target_fbo);
    full_viewport();
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    gl.UseProgram(glb.copy_program);
    gl.ActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    gl.Uniform1i(glb.u_src, 0);
    gl.Uniform1i(glb.u_copy_scale, scale);
    gl.Uniform2i(glb.u_off, offset_x, offset_y);
    quad_vertices(x, y, w, h);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

void gl_backend_fill(s32 x, s32 y, s32 w, s32 h, u16 colour) {
    if (w <= 0 || h <= 0) return;
    gl_flush();
    const s32 n = hwr.scale;
    const u32 rgba = color15_to_rgba8(colour & 0x7FFF);
    gl.BindFramebuffer(GL_FRAMEBUFFER, glb.draw_fbo);
    full_viewport();
    glClearColor(float(rgba & 0xFF) / 255.0f, float((rgba >> 8) & 0xFF) / 255.0f, float((rgba >> 16) & 0xFF) / 255.0f,
                 0.0f);
    glEnable(GL_SCISSOR_TEST);
    // A fill that reaches past the right or bottom edge continues at the left
    // or top, as it does in the software VRAM.
    VramPiece pieces[4];
    const int count = vram_pieces(x, y, w, h, pieces);
    for (int i = 0; i < count; i++) {
        const VramPiece& p = pieces[i];
        glScissor(p.x * n, p.y * n, p.w * n, p.h * n);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    for (int i = 0; i < count; i++) {
        const VramPiece& p = pieces[i];
        hwr_mark_drawn(p.x, p.y, p.x + p.w, p.y + p.h);
    }
}

void gl_backend_upload(s32 x, s32 y, s32 w, s32 h, const u16* vram) {
    // Earlier uploads may go on waiting while no batch has to be drawn in between.
    if (!hwr.batch.empty()) gl_flush();
    hwr_upload_pieces(x, y, w, h, vram, gl_flush_resolve, stage_piece);
}

void gl_backend_upload_all(const u16* vram) {
    gl_flush();
    stage_piece(0, 0, 1024, 512, vram);
    gl_apply_uploads();
    hwr.drawn.valid = false;
}

void gl_backend_copy(s32 src_x, s32 src_y, s32 dst_x, s32 dst_y, s32 w, s32 h) {
    if (w < 1 || h < 1) return;
    // Both rectangles wrap at VRAM's edges, as in the software VRAM.
    VramCopyPiece pieces[9];
    const int count = vram_copy_pieces(src_x, src_y, dst_x, dst_y, w, h, pieces);
    if (hwr_copy_source_drawn(pieces, count)) gl_flush_resolve();
    else gl_flush();
    const s32 n = hwr.scale;
    for (int i = 0; i < count; i++) {
        const VramCopyPiece& p = pieces[i];
        if (glb.samples == 1) {
            gl.BindFramebuffer(GL_READ_FRAMEBUFFER, glb.sampled_fbo);
            gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, glb.draw_fbo);
            gl.BlitFramebuffer(p.src_x * n, p.src_y * n, (p.src_x + p.w) * n, (p.src_y + p.h) * n, p.dst_x * n,
                               p.dst_y * n, (p.dst_x + p.w) * n, (p.dst_y + p.h) * n, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        } else {
            gl_draw_image_quad(glb.sampled, (p.dst_x - p.src_x) * n, (p.dst_y - p.src_y) * n, 1, p.dst_x, p.dst_y,
                               p.w, p.h, glb.draw_fbo);
        }
    }
    for (int i = 0; i < count; i++) {
        const VramCopyPiece& p = pieces[i];
        hwr_mark_drawn(p.dst_x, p.dst_y, p.dst_x + p.w, p.dst_y + p.h);
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void gl_backend_readback(s32 x, s32 y, s32 w, s32 h, u16* vram) {
    VramPiece pieces[4];
    const int count = vram_pieces(x, y, w, h, pieces);
    if (count == 0) return;
    GLuint texture = 0;
    const GLuint fbo = current_picture(texture);
    const s32 n = hwr.scale;
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    for (int i = 0; i < count; i++) {
        const VramPiece& p = pieces[i];
        const s32 pw = p.w * n, ph = p.h * n;
        pixels.resize(size_t(pw) * size_t(ph));
        glReadPixels(p.x * n, p.y * n, pw, ph, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        for (s32 r = 0; r < p.h; r++) {
            const u32* row = pixels.data() + size_t(r) * size_t(n) * size_t(pw);
            u16* out = vram + size_t(p.y + r) * 1024 + size_t(p.x);
            for (s32 c = 0; c < p.w; c++) {
                const u32 v = row[size_t(c) * size_t(n)];
                const u32 r5 = ((v & 0xFF) * 31 + 127) / 255, g5 = (((v >> 8) & 0xFF) * 31 + 127) / 255,
                          b5 = (((v >> 16) & 0xFF) * 31 + 127) / 255;
                out[c] = u16(r5 | (g5 << 5) | (b5 << 10) | ((v >> 31) << 15));
            }
        }
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

u32 gl_backend_display_image(s32 x, s32 y, s32 w, s32 h, s32& out_x, s32& out_y, s32& out_w, s32& out_h) {
    GLuint texture = 0;
    const GLuint fbo = current_picture(texture);
    const s32 n = hwr.scale;
    w = std::clamp(w, 1, 1024);
    h = std::clamp(h, 1, 512);
    x &= 1023;
    y &= 511;
    if (x + w <= 1024 && y + h <= 512) {
        out_x = x * n;
        out_y = y * n;
        out_w = w * n;
        out_h = h * n;
        return texture;
    }
    // The display area reaches past an edge: the picture is put together in an
    // image of its own, wrapping as the console's display does.
    if (!glb.display_tex) {
        glb.display_tex = [] {
            GLuint t = 0;
            glGenTextures(1, &t);
            glBindTexture(GL_TEXTURE_2D, t);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, hwr.scale * 1024, hwr.scale * 512, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            return t;
        }();
        gl.GenFramebuffers(1, &glb.display_fbo);
        gl.BindFramebuffer(GL_FRAMEBUFFER, glb.display_fbo);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glb.display_tex, 0);
    }
    VramPiece pieces[4];
    const int count = vram_pieces(x, y, w, h, pieces);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, glb.display_fbo);
    for (int i = 0; i < count; i++) {
        const VramPiece& p = pieces[i];
        gl.BlitFramebuffer(p.x * n, p.y * n, (p.x + p.w) * n, (p.y + p.h) * n, p.dx * n, p.dy * n, (p.dx + p.w) * n,
                           (p.dy + p.h) * n, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    out_x = 0;
    out_y = 0;
    out_w = w * n;
    out_h = h * n;
    return glb.display_tex;
}

void gl_backend_clear_depth() {
    if (!glb.depth || hwr.scale == 0) return;
    gl_flush();
    gl.BindFramebuffer(GL_FRAMEBUFFER, glb.draw_fbo);
    full_viewport();
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool gl_backend_has_depth() { return glb.depth != 0 && hwr.scale != 0; }

bool gl_backend_upload_hd(s32 level, s32 x, s32 y, s32 w, s32 h, const u8* rgba) {
    if (x < 0 || y < 0 || level < 0 || level > 2 || hwr.scale == 0) return false;
    if (x + w > (8192 >> level) || y + h > (4096 >> level)) return false;
    gl_flush();
    gl.ActiveTexture(GL_TEXTURE1);
    if (!glb.hd) {
        glGenTextures(1, &glb.hd);
        glBindTexture(GL_TEXTURE_2D, glb.hd);
        for (int l = 0; l <= 2; l++)
            glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, 8192 >> l, 4096 >> l, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 2);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, glb.hd);
    if (w > 0 && h > 0) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, level, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
    gl.ActiveTexture(GL_TEXTURE0);
    return true;
}

void gl_backend_show_screen(s32 x, s32 y, s32 w, s32 h, const u8* rgba) {
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || hwr.scale == 0 || x + w > 1024 || y + h > 512) return;
    if (hwr_drawn_overlaps(x, y, x + w, y + h)) gl_flush_resolve();
    else gl_flush();
    const s32 n = hwr.scale;
    GLuint t = 0;
    glGenTextures(1, &t);
    gl.ActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w * n, h * n, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl_draw_image_quad(t, x * n, y * n, 1, x, y, w, h, glb.draw_fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteTextures(1, &t);
    hwr_mark_drawn(x, y, x + w, y + h);
}
