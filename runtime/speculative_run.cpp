#include "runtime/speculative_run.h"

#include <cstring>

#include "runtime/events.h"
#include "runtime/gte_shadow_state.h"
#include "runtime/journal.h"
#include "runtime/memory.h"

SpeculativeRun spec_run{};

namespace {

// What the run copies whole at its start instead of journaling.
struct RunSnapshot {
    u8 scratchpad[scratch_size];
    u64 slot_deadline[event_slot_count];
    u8 slot_armed[event_slot_count];
    u8 force;
    u32 i_stat;
    u32 i_mask;
    u32 slow_path_flags;
    VertexShadow scratch_shadow[scratch_size / 4];
    VertexShadow reg_shadow[32];
    VertexShadow rgb2_shadow;
    PreciseMac precise_mac;
};
RunSnapshot snapshot;

}  // namespace

void speculative_run_begin(CpuContext* ctx, u64 budget) {
    journal_new_generation();
    std::memcpy(snapshot.scratchpad, scratchpad, sizeof snapshot.scratchpad);
    std::memcpy(snapshot.slot_deadline, sched.deadline, sizeof snapshot.slot_deadline);
    std::memcpy(snapshot.slot_armed, sched.armed, sizeof snapshot.slot_armed);
    snapshot.force = sched.force;
    snapshot.i_stat = i_stat;
    snapshot.i_mask = i_mask;
    snapshot.slow_path_flags = slow_path_flags;
    std::memcpy(snapshot.scratch_shadow, scratch_shadow, sizeof snapshot.scratch_shadow);
    std::memcpy(snapshot.reg_shadow, reg_shadow, sizeof snapshot.reg_shadow);
    snapshot.rgb2_shadow = gte_rgb2_shadow;
    snapshot.precise_mac = precise_mac;
    slow_path_flags |= slow_journal;

    spec_run.active = 1;
    spec_run.deadline = ctx->cycles + budget;
    spec_run.dropped_device_writes = 0;
    ctx->deadline = spec_run.deadline;
}

u32 speculative_run_end(CpuContext* ctx) {
    if (!spec_run.active) return 0;
    journal_roll_back();
    std::memcpy(scratchpad, snapshot.scratchpad, sizeof snapshot.scratchpad);
    std::memcpy(sched.deadline, snapshot.slot_deadline, sizeof snapshot.slot_deadline);
    std::memcpy(sched.armed, snapshot.slot_armed, sizeof snapshot.slot_armed);
    sched.force = snapshot.force;
    i_stat = snapshot.i_stat;
    i_mask = snapshot.i_mask;
    slow_path_flags = snapshot.slow_path_flags;
    std::memcpy(scratch_shadow, snapshot.scratch_shadow, sizeof snapshot.scratch_shadow);
    std::memcpy(reg_shadow, snapshot.reg_shadow, sizeof snapshot.reg_shadow);
    gte_rgb2_shadow = snapshot.rgb2_shadow;
    precise_mac = snapshot.precise_mac;

    spec_run.active = 0;
    deadline_refresh(ctx);
    return spec_run.dropped_device_writes;
}
