#include "game/sound/seq_voice_choose.h"

#include "game/sound/seq_words.h"

using namespace kit;
using namespace seq;

namespace {
constexpr u32 none = 99;
}

// Reads the note's tone priority from the current note. v0 = a voice (byte):
// the first free unreserved one (state 0, level 0); else the sounding one of
// the lowest priority not above the tone's, then the lowest level, then the
// greatest age, then the lowest number. The other unreserved voices age by
// one and the chosen one starts at age 0 with the tone's priority. A value
// not below the voice count means no voice, and nothing changes.
void seq_voice_choose(CpuContext* ctx) {
    u32 chosen = none, candidate = none, seen = 0;
    u32 priority = lb(ctx, note::tone_priority);
    u32 threshold = priority;
    u32 best_level = 0xffff;
    s32 best_age = 0;
    set(ctx, t0, 0);
    charge(ctx, 12);
    while (slt(ctx->r[t0], lb(ctx, voice_count))) {
        u32 v = ctx->r[t0];
        charge(ctx, 7);
        if (lw(ctx, reserved_voices) & (1u << v)) {
            set(ctx, t0, v + 1);
            charge(ctx, 2);
            loop_edge(ctx);
            continue;
        }
        u32 r = voice::record(v);
        u32 level = lhu(ctx, r + voice::level);
        charge(ctx, 8);
        if (lbu(ctx, r + voice::state) == 0 && level == 0) {
            chosen = v;
            charge(ctx, 2);
            break;
        }
        s32 p = s32(lh(ctx, r + voice::priority));
        s32 t = s32(threshold & 0xffff);
        s32 age = s32(lh(ctx, r + voice::age));
        charge(ctx, 6);
        if (p < t) {
            threshold = u32(p);
            candidate = v;
            best_level = level;
            best_age = age;
            seen = 1;
            charge(ctx, 8);
        } else if (p == t) {
            seen++;
            charge(ctx, 6);
            if (level < best_level) {
                candidate = v;
                best_level = level;
                best_age = age;
                charge(ctx, 4);
            } else if (level == best_level && best_age < age) {
                candidate = v;
                best_age = age;
                charge(ctx, 6);
            }
        }
        set(ctx, t0, v + 1);
        charge(ctx, 2);
        loop_edge(ctx);
    }
    charge(ctx, 3);
    if (chosen == none) {
        chosen = candidate;
        charge(ctx, 3);
        if ((seen & 0xff) == 0) chosen = lbu(ctx, voice_count);
    }
    chosen &= 0xff;
    charge(ctx, 3);
    if (!slt(chosen, lb(ctx, voice_count))) {
        set(ctx, v0, chosen);
        charge(ctx, 2);
        return;
    }
    for (set(ctx, t0, 0); slt(ctx->r[t0], lb(ctx, voice_count)); set(ctx, t0, ctx->r[t0] + 1)) {
        charge(ctx, 7);
        if ((lw(ctx, reserved_voices) & (1u << ctx->r[t0])) == 0) {
            u32 r = voice::record(ctx->r[t0]);
            sh(ctx, r + voice::age, lhu(ctx, r + voice::age) + 1);
            charge(ctx, 5);
        }
        loop_edge(ctx);
    }
    u32 r = voice::record(chosen);
    sh(ctx, r + voice::age, 0);
    sh(ctx, r + voice::hook_b, 0);
    sh(ctx, r + voice::hook_a, 0);
    sh(ctx, r + voice::priority, priority);
    set(ctx, v0, chosen);
    charge(ctx, 12);
}

// a0 = byte array for tone indexes, a1 = byte array for sample numbers: the
// tones of the current program whose key range holds the note's key, in tone
// order. v0 = their number (at most the program's tone count, 127).
void seq_tones_for_key(CpuContext* ctx) {
    set(ctx, v0, 0);
    s32 tones = s32(lb(ctx, note::tone_count));
    charge(ctx, 4);
    if (tones <= 0) {
        charge(ctx, 2);
        return;
    }
    s32 key = s32(lb(ctx, note::key));
    u32 block = lw(ctx, current_tones) + tone::block_bytes * lb(ctx, note::tone_block);
    charge(ctx, 8);
    for (s32 k = 0; k < tones; k++) {
        u32 t = block + tone::bytes * u32(k);
        charge(ctx, 10);
        if (s32(lbu(ctx, t + tone::key_low)) <= key && key <= s32(lbu(ctx, t + tone::key_high))) {
            sb(ctx, ctx->r[a0] + ctx->r[v0], u32(k));
            sb(ctx, ctx->r[a1] + ctx->r[v0], lbu(ctx, t + tone::sample));
            set(ctx, v0, (ctx->r[v0] + 1) & 0xff);
            charge(ctx, 8);
        }
        loop_edge(ctx);
    }
}
