#include "tests/support/input_seam.h"

#include "frontend/input.h"
#include "frontend/input/input_state.h"
#include "platform/sdl_input_seam.h"

namespace {
constexpr int rewind_key = 21;  // R
constexpr int start_key = 40;   // Return
constexpr int select_key = 42;  // Backspace
}  // namespace

void test_input_reset() {
    sdl_input_seam = SdlInputSeam{};
    sdl_input_seam.enabled = true;
    input_state = InputState{};
    bindings_set_defaults(0);
    bindings_set_defaults(1);
}

void test_hold_rewind(bool held) {
    binding_sets[0][15][0] = {binding_key, rewind_key, 0};
    sdl_input_seam.enabled = true;
    sdl_input_seam.keys[rewind_key] = held ? 1 : 0;
}

void test_hold_start_select(bool start, bool select) {
    binding_sets[0][13][0] = {binding_key, start_key, 0};
    binding_sets[0][14][0] = {binding_key, select_key, 0};
    sdl_input_seam.enabled = true;
    sdl_input_seam.keys[start_key] = start ? 1 : 0;
    sdl_input_seam.keys[select_key] = select ? 1 : 0;
}
