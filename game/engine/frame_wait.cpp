#include "game/engine/frame_wait.h"

#include "game/engine/engine_words.h"
#include "game/engine/frame_records.h"
#include "game/engine/voice_stream.h"

using namespace kit;
using namespace engine;

namespace {

// Adds one to a counter word.
void count(CpuContext* ctx, u32 word) {
    set(ctx, v0, lw(ctx, word) + 1);
    sw(ctx, word, ctx->r[v0]);
}

}  // namespace

FRAME_CHOSEN(vblank_callback, 24, ra, 16);

// Runs at every vertical blank: counts frames, counts play time while neither
// the game update nor the camera holds it, flips the requested record and
// serves the voice streams.
void vblank_callback(CpuContext* ctx) {
    prologue(ctx, vblank_callback_frame);
    count(ctx, frame_counter);
    charge(ctx, 10);
    if (lw(ctx, update_flag) == 0) {
        charge(ctx, 4);
        if (lw(ctx, camera_flag) == 0) {
            count(ctx, play_counter);
            charge(ctx, 4);
        }
    }
    charge(ctx, 4);
    if (lw(ctx, vblank_flip_request) != 0) {
        charge(ctx, 2);
        CALL(display_flip_vblank, CHOSEN(0x800664b8));
        sw(ctx, vblank_flip_request, 0);
        charge(ctx, 1);
    }
    charge(ctx, 4);
    if (lw(ctx, stream_service_enable) != 0) {
        charge(ctx, 2);
        CALL(voice_stream_service, CHOSEN(0x800664d4));
    }
    epilogue(ctx, vblank_callback_frame);
    charge(ctx, 4);
}

// a0 = n: returns (v0 = 0) once frame_counter has reached its value at entry
// plus n, compared unsigned, so a target that wraps past 0 returns at once.
// Nothing but an interrupt can move the counter, so each pass moves the cycle
// counter straight to the next event deadline and runs the events due there:
// a frame of waiting costs one event check per scanline.
void frame_wait(CpuContext* ctx) {
    set(ctx, a0, lw(ctx, frame_counter) + ctx->r[a0]);
    for (;;) {
        set(ctx, v0, sltu(lw(ctx, frame_counter), ctx->r[a0]));
        if (ctx->r[v0] == 0) break;
        charge(ctx, 5);
        if (ctx->cycles < ctx->deadline) ctx->cycles = ctx->deadline;
        if (lw(ctx, frame_counter) < ctx->r[a0] && ctx->cycles >= ctx->deadline) check_events(ctx);
    }
    set(ctx, v0, 0);
}

// The same wait polling instruction by instruction, without the skip.
void frame_wait_plain(CpuContext* ctx) {
    set(ctx, a0, lw(ctx, frame_counter) + ctx->r[a0]);
    for (;;) {
        set(ctx, v0, sltu(lw(ctx, frame_counter), ctx->r[a0]));
        if (ctx->r[v0] == 0) break;
        charge(ctx, 5);
        loop_edge(ctx);
    }
    set(ctx, v0, 0);
}
