// The palette areas placed once at start, and the base palette read from the
// disc into line 0 of the 256-colour area.
#include <string>

#include "game/draw2d/clut.h"
#include "game/draw2d/vram_areas.h"
#include "game/engine/cd_file.h"
#include "game/gpu_lib/vram_entries.h"
#include "runtime/log.h"

using namespace kit;
using namespace clut;

// sp+16-28 the insert's stack arguments, sp+32 the upload rectangle, sp+40
// the file's buffer.
FRAME_CHOSEN(clut_areas_init, 2096, s0, 2088, ra, 2092);

namespace {

constexpr u32 rect_at = 32;
constexpr u32 buffer_at = 40;
constexpr u32 buffer_size = 2048;
constexpr u32 header_size = 24;

// An area that may cross texture pages, at depth 16, not aligned.
void area_request(CpuContext* ctx, u32 width, u32 height, u32 x_word, u32 y_word, u32 ret) {
    set(ctx, a0, u32(-1));
    set(ctx, a1, width);
    set(ctx, a2, height);
    set(ctx, a3, x_word);
    sw(ctx, ctx->r[sp] + 16, y_word);
    sw(ctx, ctx->r[sp] + 20, 16);
    sw(ctx, ctx->r[sp] + 24, 0);
    sw(ctx, ctx->r[sp] + 28, 0);
    charge(ctx, 12);
    kit::call(ctx, vram_area_insert_addr, vram_area_insert, ret);
}

std::string name_at(CpuContext* ctx, u32 addr) {
    std::string s;
    for (u32 i = 0; i < 8; i++) {
        u32 c = lbu(ctx, addr + i);
        if (c == 0) break;
        s += char(c);
    }
    return s;
}

}  // namespace

// Both areas first on the fresh layout; every line free but the base
// palette's. The base palette file holds a 24-byte header and 256 entries
// {red, green, blue, unused}, last colour first; top five bits of each
// channel, magenta (31, 0, 31) transparent, every other colour with bit 15.
// A file that is missing or larger than the buffer leaves the palette as it
// was.
void clut_areas_init(CpuContext* ctx) {
    prologue(ctx, clut_areas_init_frame);
    charge(ctx, 3);
    area_request(ctx, 16, rows16, area16_x, area16_y, CHOSEN_CALL(vram_area_insert, 0x80069358));
    area_request(ctx, 256, rows256, area256_x, area256_y, CHOSEN_CALL(vram_area_insert, 0x80069388));
    for (u32 i = rows16; i-- > 0;) sb(ctx, map16 + i, 1);
    sb(ctx, map256, 0);
    for (u32 i = 1; i < rows256; i++) sb(ctx, map256 + i, 1);
    set(ctx, a0, base_palette_name);
    charge(ctx, 4 * rows16 + 4 * rows256 + 8);
    CALL(cd_file_find, CHOSEN(0x800693e0));
    charge(ctx, 3);
    if (ctx->r[v0] == 0 || ctx->r[v0] > buffer_size) {
        if (ctx->r[v0] == 0)
            log_line(log_cd, "base palette \"%s\" not found; palette not loaded",
                     name_at(ctx, base_palette_name).c_str());
        else
            log_line(log_cd, "base palette \"%s\": %u bytes do not fit its %u-byte buffer; palette not loaded",
                     name_at(ctx, base_palette_name).c_str(), ctx->r[v0], buffer_size);
        epilogue(ctx, clut_areas_init_frame);
        charge(ctx, 4);
        return;
    }
    set(ctx, a0, ctx->r[sp] + buffer_at);
    charge(ctx, 2);
    CALL(cd_file_read, CHOSEN(0x800693f8));
    charge(ctx, 2);
    CALL(cd_file_wait, CHOSEN(0x80069400));
    set(ctx, s0, ctx->r[sp] + buffer_at + header_size);
    for (u32 k = 0; k < 256; k++) {
        u32 entry = ctx->r[s0] + 4 * (255 - k);
        u32 r = lbu(ctx, entry) >> 3;
        u32 g = lbu(ctx, entry + 1) >> 3;
        u32 b = lbu(ctx, entry + 2) >> 3;
        u32 colour = (r == 31 && g == 0 && b == 31) ? 0 : (r | g << 5 | b << 10 | stp_bit);
        sh(ctx, base_palette + 2 * k, colour);
        charge(ctx, 18);
        loop_edge(ctx);
    }
    u32 rect = ctx->r[sp] + rect_at;
    sh(ctx, rect, lhu(ctx, area256_x));
    sh(ctx, rect + 2, lhu(ctx, area256_y));
    sh(ctx, rect + 4, 256);
    sh(ctx, rect + 6, 1);
    set(ctx, a0, rect);
    set(ctx, a1, base_palette);
    charge(ctx, 12);
    CALL(vram_upload, CHOSEN(0x800694c8));
    epilogue(ctx, clut_areas_init_frame);
    charge(ctx, 4);
}
