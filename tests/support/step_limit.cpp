#include "tests/support/step_limit.h"

#include "runtime/dispatch.h"
#include "runtime/events.h"

namespace {

// A slot the machine never arms.
constexpr int limit_slot = 7;

struct LimitReached {};

}  // namespace

bool finishes_within(CpuContext* ctx, u32 addr, u64 cycles) {
    const EventAction kept = event_actions[limit_slot];
    const u32 depth = sched.check_depth;
    event_actions[limit_slot] = [](CpuContext*) { throw LimitReached{}; };
    schedule_event(ctx, limit_slot, cycles);
    bool finished = true;
    try {
        call_mips(ctx, addr);
    } catch (const LimitReached&) {
        finished = false;
        sched.check_depth = depth;
    }
    cancel_event(ctx, limit_slot);
    event_actions[limit_slot] = kept;
    return finished;
}
