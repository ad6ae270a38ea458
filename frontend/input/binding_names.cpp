#include "frontend/input/binding_names.h"

#include "frontend/ui/prompt_style.h"
#include "platform/sdl_events.h"

namespace {

constexpr const char* button_names[21][2] = {
    {"A", "Cross"},           {"B", "Circle"},          {"X", "Square"},           {"Y", "Triangle"},
    {"Back", "Select"},       {"Guide", "PS"},          {"Start", "Start"},        {"L3", "L3"},
    {"R3", "R3"},             {"LB", "L1"},             {"RB", "R1"},              {"D-pad up", "D-pad up"},
    {"D-pad down", "D-pad down"}, {"D-pad left", "D-pad left"}, {"D-pad right", "D-pad right"},
    {"Misc", "Mute"},         {"Paddle R1", "Paddle R1"}, {"Paddle L1", "Paddle L1"},
    {"Paddle R2", "Paddle R2"}, {"Paddle L2", "Paddle L2"}, {"Touchpad", "Touchpad"},
};

std::string axis_name(int code, bool negative, bool playstation) {
    constexpr const char* stick_halves[4][2] = {
        {"L stick left", "L stick right"}, {"L stick up", "L stick down"},
        {"R stick left", "R stick right"}, {"R stick up", "R stick down"}};
    if (code >= 0 && code < 4) return stick_halves[code][negative ? 0 : 1];
    if (code == 4) return playstation ? "L2" : "LT";
    if (code == 5) return playstation ? "R2" : "RT";
    return "Axis " + std::to_string(code) + (negative ? "-" : "+");
}

}  // namespace

std::string binding_display_name(const Binding& b) {
    const bool playstation = prompt_style() == 1;
    switch (b.kind) {
        case binding_key: {
            std::string name = sdl_scancode_name(b.code);
            return name.empty() ? "Key " + std::to_string(b.code) : name;
        }
        case binding_mouse_button: {
            constexpr const char* names[5] = {"Mouse left", "Mouse middle", "Mouse right", "Mouse 4", "Mouse 5"};
            if (b.code >= 1 && b.code <= 5) return names[b.code - 1];
            return "Mouse " + std::to_string(b.code);
        }
        case binding_mouse_wheel: return "Mouse wheel";
        case binding_pad_button:
            if (b.code >= 0 && b.code <= 20) return button_names[b.code][playstation ? 1 : 0];
            return "Button " + std::to_string(b.code);
        case binding_pad_axis: return axis_name(b.code, b.direction == -1, playstation);
        case binding_stick: return b.code ? "Right stick" : "Left stick";
        default: return "";
    }
}
