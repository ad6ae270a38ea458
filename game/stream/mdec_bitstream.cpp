#include "game/stream/mdec_bitstream.h"

#include "runtime/cop0.h"

using namespace kit;
using namespace mdec_bs;

namespace {

constexpr u32 end_of_block = 0xfe00;
constexpr u32 escape = 0x7c1f;
constexpr u32 ac_table = 0x800;
constexpr u32 zero_prefix_table = 0x10800;
constexpr u32 dc_chroma_table = 0x400;
constexpr u32 status_bits = 0x20000;

// The decoder's position: read address, output address, bit window and the
// count of bits used from the last unit loaded.
struct Reader {
    u32 r;
    u32 o;
    u32 w;
    u32 c;
};

void consume(CpuContext* ctx, Reader& s, u32 n) {
    s.w <<= n & 31;
    u32 total = s.c + n;
    if (total >= 16) {
        s.w |= u32(lhu(ctx, s.r)) << ((total - 16) & 31);
        s.r += 2;
    }
    s.c = total & 15;
}

}  // namespace

// a0 = bitstream; v0 = its first halfword, the frame's word count.
void mdec_bs_size(CpuContext* ctx) {
    set(ctx, v0, lhu(ctx, ctx->r[a0]));
    charge(ctx, 2);
}

// a0 = word count; v0 = the limit before.
void mdec_bs_limit_set(CpuContext* ctx) {
    u32 before = lw(ctx, limit_word);
    u32 limit = s32(ctx->r[a0]) <= 1 ? 0xffffffu : ctx->r[a0] << 1;
    sw(ctx, limit_word, limit);
    set(ctx, v0, before);
    charge(ctx, 8);
}

// a0 = bitstream (0 continues the frame that stopped at the limit), a1 =
// output stream, a2 = decode table. v0 = 0 once the frame is complete, 1 when
// it stopped at the limit. Nothing is written at or past the frame's end
// (output + 4 + 4N): a frame whose codes reach it ends there.
void mdec_bs_decode(CpuContext* ctx) {
    const u32 table = ctx->r[a2];
    Reader s{};
    u32 q = 0;
    u32 block = 0;
    u32 pred[3] = {0, 0, 0};
    u32 limit_end = 0;
    u32 rl_end = 0;
    bool resume_ac = false;

    if (ctx->r[a0] != 0) {
        const u32 bs = ctx->r[a0];
        const u32 out = ctx->r[a1];
        u32 head = lw(ctx, bs);
        sw(ctx, out, head);
        q = u32(lhu(ctx, bs + 4)) << 10;
        if (s32(u32(lhu(ctx, bs + 6)) - 3) >= 0) block = 1;
        s.w = (u32(lhu(ctx, bs + 8)) << 16) | lhu(ctx, bs + 10);
        s.c = 0;
        s.r = bs + 12;
        rl_end = out + 4 + 4 * (head & 0xffff);
        sw(ctx, rl_end_word, rl_end);
        s.o = out + 2;
        limit_end = out + 2 * lw(ctx, limit_word);
        charge(ctx, 24);
    } else {
        s.r = lw(ctx, state_words + 0);
        s.o = lw(ctx, state_words + 4);
        s.w = lw(ctx, state_words + 8);
        s.c = lw(ctx, state_words + 12);
        q = lw(ctx, state_words + 16);
        block = lw(ctx, state_words + 20);
        for (u32 i = 0; i < 3; ++i) pred[i] = lw(ctx, state_words + 24 + 4 * i);
        rl_end = lw(ctx, rl_end_word);
        limit_end = s.o + 2 * lw(ctx, limit_word);
        resume_ac = true;
        charge(ctx, 16);
    }

    for (;;) {
        if (!resume_ac) {
            // A block's DC code, or the end of the frame.
            s.o += 2;
            u32 x = s.w >> 22;
            u32 code = 0;
            if (block != 0) {
                if (x == 0x3ff) break;
                u32 entry = table + (block <= 2 ? dc_chroma_table : 0) + 4 * (x >> 2);
                u32 len = lhu(ctx, entry);
                u32 size = lhu(ctx, entry + 2);
                u32 w = s.w << (len & 31);
                s32 v = 0;
                if (size > 0) {
                    v = s32(w >> ((32 - size) & 31));
                    if ((w & 0x80000000u) == 0) v -= s32((1u << (size & 31)) - 1);
                    w <<= size & 31;
                }
                // One refill for both parts, as the window shifted already.
                u32 total = s.c + len + size;
                s.w = w;
                if (total >= 16) {
                    s.w |= u32(lhu(ctx, s.r)) << ((total - 16) & 31);
                    s.r += 2;
                }
                s.c = total & 15;
                u32 slot = block <= 2 ? block - 1 : 2;
                pred[slot] += u32(v);
                code = ((pred[slot] & 0xff) << 2) | q;
                block = block == 6 ? 1 : block + 1;
                charge(ctx, 30);
            } else {
                if (x == 0x1ff) break;
                consume(ctx, s, 10);
                code = x | q;
                charge(ctx, 12);
            }
            if (s.o >= rl_end) break;
            sh(ctx, s.o, code);
            if (s32(s.o - limit_end) >= 0) {
                s.o += 2;
                const u32 saved[9] = {s.r, s.o, s.w, s.c, q, block, pred[0], pred[1], pred[2]};
                for (u32 i = 0; i < 9; ++i) sw(ctx, state_words + 4 * i, saved[i]);
                set(ctx, v0, 1);
                charge(ctx, 14);
                return;
            }
            s.o += 2;
        }
        resume_ac = false;

        // The block's AC codes, up to three per look-up, to its end code.
        bool block_done = false;
        bool overrun = false;
        while (!block_done) {
            u32 codes[3];
            u32 count = 0;
            u32 entry = table + ac_table + 8 * (s.w >> 19);
            u32 w0 = lw(ctx, entry);
            if (w0 == 0) {
                consume(ctx, s, 8);
                u32 word = lw(ctx, table + zero_prefix_table + 4 * (s.w >> 23));
                consume(ctx, s, word & 0xff);
                codes[count++] = word >> 16;
                charge(ctx, 14);
            } else {
                u32 w1 = lw(ctx, entry + 4);
                consume(ctx, s, w0 & 0xff);
                codes[count++] = w0 >> 16;
                if (w1 != 0) {
                    codes[count++] = w1 & 0xffff;
                    if ((w1 >> 16) != 0) codes[count++] = w1 >> 16;
                }
                charge(ctx, 12);
            }
            for (u32 i = 0; i < count; ++i) {
                if (s.o >= rl_end) {
                    overrun = true;
                    break;
                }
                if (codes[i] == escape) {
                    sh(ctx, s.o, s.w >> 16);
                    s.o += 2;
                    consume(ctx, s, 16);
                    charge(ctx, 8);
                    break;
                }
                sh(ctx, s.o, codes[i]);
                charge(ctx, 5);
                if (codes[i] == end_of_block) {
                    block_done = true;
                    break;
                }
                s.o += 2;
            }
            if (overrun) break;
            loop_edge(ctx);
        }
        if (overrun) break;
        loop_edge(ctx);
    }

    // The end of the frame: end codes up to the stream's length.
    while (s.o < rl_end) {
        sh(ctx, s.o, end_of_block);
        s.o += 2;
        charge(ctx, 4);
        loop_edge(ctx);
    }
    cop0_write(ctx, cop0_sr, cop0_read(ctx, cop0_sr) | status_bits);
    set(ctx, v0, 0);
    charge(ctx, 8);
}

// a0 = destination of the 69,632-byte table. Control bytes below 240 copy
// that many bytes plus one, from the source or from an offset back in the
// destination; 240 clears the offset; 241-255 with the next byte set it; the
// pair 0xFF 0xFF ends. The expansion also ends once the table is full. Then
// each 16-bit entry from the fifth on is XORed with the one eight bytes before.
void mdec_bs_table_build(CpuContext* ctx) {
    const u32 dest = ctx->r[a0];
    const u32 dest_end = dest + table_bytes;
    u32 src = packed_table;
    u32 d = dest;
    u32 offset = 0;
    while (d < dest_end) {
        u32 b = lbu(ctx, src++);
        if (b < 240) {
            for (u32 n = b + 1; n != 0 && d < dest_end; --n) {
                u32 v = offset == 0 ? lbu(ctx, src++) : lbu(ctx, d - offset);
                sb(ctx, d++, v);
            }
            charge(ctx, 6 + 5 * (b + 1));
        } else if (b == 240) {
            offset = 0;
            charge(ctx, 5);
        } else {
            u32 x = lbu(ctx, src++);
            offset = ((b << 8) | x) - 0xf0ff;
            charge(ctx, 8);
            if (offset == 0xf00) break;
        }
        loop_edge(ctx);
    }
    for (u32 i = 4; i < table_bytes / 2; ++i) {
        u32 at = dest + 2 * i;
        sh(ctx, at, lhu(ctx, at) ^ lhu(ctx, at - 8));
        charge(ctx, 6);
        loop_edge(ctx);
    }
}
