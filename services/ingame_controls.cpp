#include "services/ingame_controls.h"

#include "runtime/cpu_context.h"
#include "runtime/game_memory.h"

namespace {
constexpr u32 pad_type_word = 0x800ec264;     // 0x41 for a digital pad
constexpr u32 digital_assignment = 0x800ec474;
constexpr u32 analog_assignment = 0x800ec494;
constexpr u32 offset_of_action[4] = {6, 0, 2, 4};
}  // namespace

u16 ingame_control_of_action(u32 action) {
    CpuContext* ctx = current_context();
    if (!ctx || action > 3) return 0;
    u32 base = game_read32(ctx, pad_type_word) == 0x41 ? digital_assignment : analog_assignment;
    u32 value = game_read16(ctx, base + offset_of_action[action]);
    return value == 1 || value == 2 || value == 4 || value == 8 ? u16(value) : 0;
}
