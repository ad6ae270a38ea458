#include "frontend/input/action_bits.h"

#include "frontend/input/bindings.h"
#include "runtime/cpu_context.h"
#include "runtime/service_hooks.h"

namespace {

// The game's shoulder button for a game action as 1 L2, 2 R2, 4 L1 or 8 R1;
// the game's own defaults until the machine exists or when the option is unset.
u16 game_button_value(int game_action) {
    constexpr u16 defaults[4] = {1, 4, 8, 2};  // weapon L2, crouch L1, jump R1, bomb R2
    u16 value = 0;
    if (current_context()) value = service_hooks.ingame_control_of_action(u32(game_action));
    return value ? value : defaults[game_action & 3];
}

int game_action_of(int row) {
    if (row < 0 || row >= input_action_count) return -1;
    return input_actions[row].game_action;
}

}  // namespace

u16 action_console_bits(int row) {
    if (row < 0 || row >= input_action_count) return 0;
    int game_action = input_actions[row].game_action;
    if (game_action < 0) return input_actions[row].console_bits;
    return u16(game_button_value(game_action) << 8);
}

const char* action_game_button_name(int row) {
    int game_action = game_action_of(row);
    if (game_action < 0) return "";
    switch (game_button_value(game_action)) {
        case 1: return "L2";
        case 2: return "R2";
        case 4: return "L1";
        default: return "R1";
    }
}
