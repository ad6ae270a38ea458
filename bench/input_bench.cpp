// The pad word as the serial port and the BIOS pad buffers ask for it: two
// controllers connected and every binding of the controller set filled.
#include <benchmark/benchmark.h>

#include "frontend/input.h"
#include "platform/sdl_events.h"
#include "platform/sdl_layer.h"
#include "runtime/settings.h"
#include "tests/support/virtual_pads.h"

namespace {

void BM_InputPadWordTwoControllers(benchmark::State& state) {
    if (!sdl_start()) {
        state.SkipWithError("SDL cannot start");
        return;
    }
    VirtualPad pad, stick;
    virtual_gamepad_attach(pad, 0x054c, 0x09cc, "Pad");
    virtual_joystick_attach(stick, "Stick");
    controller_add(u32(pad.instance_id));
    controller_add(u32(stick.instance_id));
    const s32 controls = settings.controls;
    settings.controls = 1;
    bindings_set_defaults(1);
    for (int row = 0; row < input_action_count; row++)
        for (Binding& b : binding_sets[1][row])
            if (b.kind == binding_none) b = {binding_pad_button, s16(15 + row % 6), 0};
    virtual_pad_axis(pad, 0, 30000);
    for (auto _ : state) benchmark::DoNotOptimize(input_pad_word(0, true));
    while (!controllers.empty())
        controllers_handle_event({.type = SdlEventType::joystick_removed, .which = controllers.front().instance_id});
    virtual_pad_detach(pad);
    virtual_pad_detach(stick);
    settings.controls = controls;
    bindings_set_defaults(1);
    sdl_stop();
}
BENCHMARK(BM_InputPadWordTwoControllers);

}  // namespace
