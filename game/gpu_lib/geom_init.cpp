#include "game/gpu_lib/geom_init.h"

#include "game/gpu_lib/geom_words.h"
#include "game/startup/bios_stubs.h"
#include "runtime/cop0.h"

using namespace kit;

namespace {
constexpr u32 sr_cop2_usable = 0x40000000;
}  // namespace

// Patches the exception handler, makes coprocessor 2 usable and loads the
// GTE's start values: average-Z factors 341 and 256, projection distance
// 1000, depth cueing -4194 and 0x1400000, screen offset 0. The return
// address waits in a RAM word across the call.
void geom_init(CpuContext* ctx) {
    sw(ctx, geom::init_ra, ctx->r[ra]);
    charge(ctx, 4);
    CALL(geom_patch_exception_handler, 0x80087114);
    set(ctx, ra, lw(ctx, geom::init_ra));
    set(ctx, v0, cop0_read(ctx, cop0_sr));
    set(ctx, v1, sr_cop2_usable);
    set(ctx, v0, ctx->r[v0] | ctx->r[v1]);
    cop0_write(ctx, cop0_sr, ctx->r[v0]);
    set(ctx, v0, 341);
    ctc2(ctx, v0, gte_zsf3);
    set(ctx, v0, 256);
    ctc2(ctx, v0, gte_zsf4);
    set(ctx, v0, 1000);
    ctc2(ctx, v0, gte_h);
    set(ctx, v0, u32(-4194));
    ctc2(ctx, v0, gte_dqa);
    set(ctx, v0, 0x1400000);
    ctc2(ctx, v0, gte_dqb);
    ctc2(ctx, zero, gte_ofx);
    ctc2(ctx, zero, gte_ofy);
    charge(ctx, 20);
}

// Inside a critical section: finds the exception handler through the BIOS's
// C0h table and, only when the six words at its patch point are the ones the
// library expects, puts the replacement words there. The caches are flushed
// either way. The return address waits in a RAM word.
void geom_patch_exception_handler(CpuContext* ctx) {
    sw(ctx, geom::patch_ra, ctx->r[ra]);
    charge(ctx, 4);
    CALL(critical_enter, CHOSEN(0x80087bcc));
    bios_call(ctx, 0xB0, 0x56, CHOSEN(0x80087bd8));
    set(ctx, a0, lw(ctx, ctx->r[v0] + geom::handler_entry) + geom::patch_offset);
    set(ctx, a1, geom::patch_expected);
    set(ctx, a2, 0);
    charge(ctx, 5);
    bool same = true;
    for (;;) {
        u32 here = lw(ctx, ctx->r[a0] + 4 * ctx->r[a2]);
        u32 expected = lw(ctx, ctx->r[a1] + 4 * ctx->r[a2]);
        charge(ctx, 6);
        if (here != expected) {
            same = false;
            break;
        }
        set(ctx, a2, ctx->r[a2] + 1);
        charge(ctx, 3);
        if (ctx->r[a2] == geom::patch_words) break;
        loop_edge(ctx);
    }
    if (same) {
        set(ctx, a1, geom::patch_replacement);
        set(ctx, a2, 0);
        charge(ctx, 3);
        for (;;) {
            sw(ctx, ctx->r[a0] + 4 * ctx->r[a2], lw(ctx, ctx->r[a1] + 4 * ctx->r[a2]));
            set(ctx, a2, ctx->r[a2] + 1);
            charge(ctx, 8);
            if (ctx->r[a2] == geom::patch_words) break;
            loop_edge(ctx);
        }
    }
    bios_call(ctx, 0xA0, 0x44, 0x80087c4c);
    charge(ctx, 2);
    CALL(critical_leave, CHOSEN(0x80087c54));
    set(ctx, ra, lw(ctx, geom::patch_ra));
    charge(ctx, 4);
}

// The words the patch expects, run as code: at, v0, v1 and ra saved into
// the area k0 points to, EPC read into v1, then on through the replacement.
void geom_patch_expected(CpuContext* ctx) {
    store_word(ctx, at, ctx->r[k0] + 4);
    store_word(ctx, v0, ctx->r[k0] + 8);
    store_word(ctx, v1, ctx->r[k0] + 12);
    store_word(ctx, ra, ctx->r[k0] + 124);
    set(ctx, v1, cop0_read(ctx, cop0_epc));
    charge(ctx, 6);
    geom_patch_replacement(ctx);
}

// The replacement words, run as code: CAUSE into v0 and EPC into v1 among
// the same saves; then one more word and on into the cache-flush stub.
void geom_patch_replacement(CpuContext* ctx) {
    store_word(ctx, at, ctx->r[k0] + 4);
    store_word(ctx, v0, ctx->r[k0] + 8);
    set(ctx, v0, cop0_read(ctx, cop0_cause));
    store_word(ctx, v1, ctx->r[k0] + 12);
    set(ctx, v1, cop0_read(ctx, cop0_epc));
    store_word(ctx, ra, ctx->r[k0] + 124);
    charge(ctx, 7);
    bios_cache_flush(ctx);
}
