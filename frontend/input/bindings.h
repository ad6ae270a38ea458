// The sixteen input actions and their bindings: the record, the two binding
// sets (keyboard and mouse, controller), their defaults and the text token by
// which settings.ini stores one binding.
#pragma once
#include <string>
#include <string_view>

#include "runtime/types.h"

enum BindingKind : u8 {
    binding_none = 0,
    binding_key = 1,           // code: scancode 1..511
    binding_mouse_button = 2,  // code: 1 left, 2 middle, 3 right, 4, 5
    binding_mouse_wheel = 3,
    binding_pad_button = 4,    // code: gamepad button 0..25
    binding_pad_axis = 5,      // code: gamepad axis 0..5; direction -1 or +1
    binding_stick = 6,         // code: 0 left, 1 right stick
};

struct Binding {
    u8 kind = binding_none;
    s16 code = 0;
    s8 direction = 0;
    bool operator==(const Binding&) const = default;
};

constexpr int input_action_count = 16;
constexpr int binding_set_count = 2;  // 0 keyboard and mouse ("kbm"), 1 controller ("pad")
constexpr int bindings_per_action = 2;

struct InputAction {
    const char* name;   // the settings.ini name
    const char* label;  // what the controls screen shows
    u16 console_bits;   // pad-word buttons; 0 when the action has none of its own
    s8 game_action;     // the game's own assignment (0 weapon, 1 crouch, 2 jump, 3 bomb), else -1
};
extern const InputAction input_actions[input_action_count];

extern Binding binding_sets[binding_set_count][input_action_count][bindings_per_action];

// The settings.ini name of an action row 0..15; empty for any other row.
const char* action_name(int row);
const char* action_label(int row);

std::string binding_to_text(const Binding& binding);
// Parses one token; false (and `out` untouched) when it is not a valid binding.
bool binding_from_text(std::string_view token, Binding& out);

// Fills set 0 (keyboard and mouse) or, for any other number, set 1 with its defaults.
void bindings_set_defaults(int set);
