#include "services/rewind.h"

#include <utility>

#include "devices/gpu.h"
#include "frontend/audio_feed.h"
#include "frontend/frontend.h"
#include "frontend/input.h"
#include "runtime/events.h"
#include "runtime/log.h"
#include "runtime/nonlocal.h"
#include "runtime/reset_after_load.h"
#include "runtime/settings.h"
#include "services/deaths.h"
#include "services/rewind_delta.h"
#include "services/save_state.h"
#include "services/state_resume.h"
#include "services/voice_clips.h"

std::deque<RewindEntry> rewind_ring;
std::vector<u8> rewind_base;
std::vector<u8> rewind_scratch;
std::vector<u8> rewind_spare;
u8 rewind_stepping = 0;
u64 last_step_frame = rewind_no_frame;
u64 last_capture_frame = rewind_no_frame;
u64 rewind_delta_bytes = 0;
u64 rewind_delta_bytes_most = 256ull << 20;

namespace {

bool bytes_cap_reported = false;

// Takes the entry's storage into the spare (freeing what the spare held).
void keep_as_spare(RewindEntry& entry) {
    rewind_delta_bytes -= entry.delta.capacity();
    rewind_spare = std::move(entry.delta);
    entry.delta = {};
}

void drop_oldest() {
    keep_as_spare(rewind_ring.front());
    rewind_ring.pop_front();
}

void step_back(CpuContext* ctx) {
    rewind_stepping = 1;
    for (int i = 0; i < 2 && !rewind_ring.empty(); i++) {
        RewindEntry& newest = rewind_ring.back();
        const bool whole = rewind_delta_apply(rewind_base, newest.delta);
        keep_as_spare(newest);
        rewind_ring.pop_back();
        if (!whole) {
            log_line(log_core, "rewind: a damaged step; rewind starts again from here");
            rewind_reset();
            return;
        }
    }
    last_step_frame = emulated_frame_count();
    rewind_load_state(rewind_base, ctx);
}

void capture(CpuContext* ctx, u32 resume_address, u64 f) {
    rewind_stepping = 0;
    if (last_capture_frame != rewind_no_frame && f < last_capture_frame + 2) return;
    last_capture_frame = f;
    rewind_capture_state(rewind_scratch, ctx, resume_address);
    if (!rewind_base.empty()) {
        RewindEntry entry;
        entry.frame = f;
        entry.delta = std::move(rewind_spare);
        rewind_spare = {};
        rewind_delta_build(rewind_base, rewind_scratch, entry.delta);
        // Storage recycled from a heavy delta is given back when the new one
        // is far smaller, so that quiet play is not charged for it.
        if (entry.delta.capacity() > 65536 && entry.delta.capacity() > 4 * entry.delta.size())
            entry.delta.shrink_to_fit();
        rewind_delta_bytes += entry.delta.capacity();
        rewind_ring.push_back(std::move(entry));
        while (rewind_ring.front().frame + rewind_window_frames < f) drop_oldest();
        if (rewind_delta_bytes > rewind_delta_bytes_most) {
            while (rewind_ring.size() > 1 && rewind_delta_bytes > rewind_delta_bytes_most) drop_oldest();
            if (!bytes_cap_reported) {
                bytes_cap_reported = true;
                log_line(log_core, "rewind: the deltas passed %llu MiB; the oldest are dropped (now %llu frames back)",
                         (unsigned long long)(rewind_delta_bytes_most >> 20),
                         (unsigned long long)(f - rewind_ring.front().frame));
            }
        }
    }
    std::swap(rewind_base, rewind_scratch);
}

}  // namespace

void rewind_step(CpuContext* ctx, u32 resume_address, bool capture_allowed) {
    const u64 f = emulated_frame_count();
    if (f == last_step_frame) return;
    if (!settings.rewind) {
        if (!rewind_base.empty() || !rewind_ring.empty()) rewind_reset();
        rewind_stepping = 0;
        return;
    }
    if (!capture_allowed) {
        rewind_stepping = 0;
        return;
    }
    if (input_rewind_held() && !rewind_base.empty()) {
        if (last_step_frame != rewind_no_frame && f == last_step_frame + 1) return;
        return step_back(ctx);
    }
    capture(ctx, resume_address, f);
}

bool rewind_active() { return rewind_stepping != 0; }

bool rewind_possible() { return !rewind_ring.empty() && settings.rewind; }

void rewind_reset() {
    std::deque<RewindEntry>().swap(rewind_ring);
    rewind_delta_bytes = 0;
    rewind_base.clear();
    rewind_stepping = 0;
}

void rewind_capture_state(std::vector<u8>& buffer, CpuContext* ctx, u32 resume_address) {
    StateStream s = state_writer();
    s.buffer = std::move(buffer);
    s.buffer.clear();
    rewind_serializing = 1;
    save_state_serialize(s, ctx, resume_address);
    rewind_serializing = 0;
    buffer = std::move(s.buffer);
}

void rewind_load_state(const std::vector<u8>& buffer, CpuContext* ctx) {
    std::vector<u8> bytes = buffer;
    if (state_check(bytes) != StateCheck::sound) {
        log_line(log_core, "rewind: a damaged state was not loaded; rewind starts again from here");
        rewind_reset();
        return;
    }
    StateStream s = state_reader(std::move(bytes));
    u32 resume = 0;
    rewind_serializing = 1;
    save_state_serialize(s, ctx, resume);
    rewind_serializing = 0;
    if (!s.ok) log_line(log_core, "rewind: a damaged state; the game state may be inconsistent");
    deadline_refresh(ctx);
    audio_flush();
    gameover_reload_frame = 0;
    voice_reset_after_load(1);
    resume_address = resume;
    resume_pending = 1;
    reset_after_load();
    throw StateLoaded{};
}
