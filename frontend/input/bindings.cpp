#include "frontend/input/bindings.h"

#include <cerrno>
#include <cstdlib>

const InputAction input_actions[input_action_count] = {
    {"up", "Move up", 0x0010, -1},
    {"down", "Move down", 0x0040, -1},
    {"left", "Move left", 0x0080, -1},
    {"right", "Move right", 0x0020, -1},
    {"aim", "Aim and fire", 0, -1},
    {"fireup", "Fire up", 0x1000, -1},
    {"firedown", "Fire down", 0x4000, -1},
    {"fireleft", "Fire left", 0x8000, -1},
    {"fireright", "Fire right", 0x2000, -1},
    {"jump", "Jump", 0, 2},
    {"crouch", "Crouch", 0, 1},
    {"weapon", "Weapon select", 0, 0},
    {"bomb", "Smart bomb", 0, 3},
    {"pause", "Pause", 0x0008, -1},
    {"select", "Select", 0x0001, -1},
    {"rewind", "Rewind", 0, -1},
};

Binding binding_sets[binding_set_count][input_action_count][bindings_per_action];

namespace {

constexpr Binding key(int code) { return {binding_key, s16(code), 0}; }
constexpr Binding mouse(int code) { return {binding_mouse_button, s16(code), 0}; }
constexpr Binding wheel() { return {binding_mouse_wheel, 0, 0}; }
constexpr Binding button(int code) { return {binding_pad_button, s16(code), 0}; }
constexpr Binding axis(int code, int direction) { return {binding_pad_axis, s16(code), s8(direction)}; }
constexpr Binding stick(int code) { return {binding_stick, s16(code), 0}; }
constexpr Binding none() { return {}; }

constexpr Binding keyboard_defaults[input_action_count][bindings_per_action] = {
    {key(26), key(82)},  {key(22), key(81)}, {key(4), key(80)},  {key(7), key(79)},
    {mouse(1), none()},  {key(12), none()},  {key(14), none()},  {key(13), none()},
    {key(15), none()},   {key(44), mouse(3)}, {key(225), none()}, {wheel(), key(20)},
    {key(9), mouse(2)},  {key(40), none()},  {key(42), none()},  {key(21), none()},
};

constexpr Binding controller_defaults[input_action_count][bindings_per_action] = {
    {button(11), axis(1, -1)}, {button(12), axis(1, 1)}, {button(13), axis(0, -1)}, {button(14), axis(0, 1)},
    {stick(1), none()},        {button(3), none()},      {button(0), none()},       {button(2), none()},
    {button(1), none()},       {button(10), none()},     {button(9), none()},       {axis(4, 1), none()},
    {axis(5, 1), none()},      {button(6), none()},      {button(4), none()},       {none(), none()},
};

}  // namespace

const char* action_name(int row) { return row >= 0 && row < input_action_count ? input_actions[row].name : ""; }
const char* action_label(int row) { return row >= 0 && row < input_action_count ? input_actions[row].label : ""; }

std::string binding_to_text(const Binding& b) {
    std::string code = std::to_string(b.code);
    switch (b.kind) {
        case binding_key: return "k" + code;
        case binding_mouse_button: return "m" + code;
        case binding_mouse_wheel: return "w";
        case binding_pad_button: return "b" + code;
        case binding_pad_axis: return "a" + code + (b.direction < 0 ? "-" : "+");
        case binding_stick: return "s" + code;
        default: return "";
    }
}

bool binding_from_text(std::string_view token, Binding& out) {
    if (token.empty()) return false;
    // The number after the first character: a sign and digits, the rest ignored,
    // no digits giving 0; out-of-range text saturates instead of overflowing.
    std::string rest(token.substr(1));
    int saved = errno;
    long long n = std::strtoll(rest.c_str(), nullptr, 10);
    errno = saved;
    auto within = [&](long long low, long long high) { return n >= low && n <= high; };
    Binding b;
    switch (token[0]) {
        case 'a':
            if (!within(0, 5)) return false;
            b = axis(int(n), token.back() == '-' ? -1 : 1);
            break;
        case 'b':
            if (!within(0, 25)) return false;
            b = button(int(n));
            break;
        case 'k':
            if (!within(1, 511)) return false;
            b = key(int(n));
            break;
        case 'm':
            if (!within(1, 5)) return false;
            b = mouse(int(n));
            break;
        case 's': b = stick(n != 0 ? 1 : 0); break;
        case 'w': b = wheel(); break;
        default: return false;
    }
    out = b;
    return true;
}

void bindings_set_defaults(int set) {
    const auto& defaults = set == 0 ? keyboard_defaults : controller_defaults;
    int target = set == 0 ? 0 : 1;
    for (int a = 0; a < input_action_count; a++)
        for (int s = 0; s < bindings_per_action; s++) binding_sets[target][a][s] = defaults[a][s];
}
