// The emulated controllers, from the host's input devices.
#pragma once
#include "frontend/input/bindings.h"
#include "frontend/input/controllers.h"
#include "runtime/types.h"

struct CpuContext;
struct SdlEvent;

// Bits 0-15 the active-low buttons, bit 16 set when a controller is present
// (port 0 only), bits 24-55 left X, left Y, right X, right Y (0x80 at rest;
// moved only while the controller set is in use). In analog mode the bindings
// on the left stick's axes press nothing: the stick reaches the game as bytes.
u64 input_pad_word(int port, bool analog);
// Drives host rumble from the emulated pad's motors (small 0 or not, large 0..255).
void input_rumble(int port, u8 small, u8 large);

// Whether one binding is pressed now.
bool binding_active(const Binding& binding);
// The first controller whose stick 0 (left) or 1 (right) is deflected beyond
// 20000, with its raw axis values.
bool stick_vector(int stick, float& x, float& y);
// The aim action's direction in the given set: a deflected bound stick, or
// the pointer's offset from the player in UI pixels while an aim binding is held.
bool aim_vector(bool controller_set, float& x, float& y);

// Every SDL event of the event pump goes to both, in this order: controllers
// coming and going, then mouse buttons, wheel and motion.
void input_mouse_event(const SdlEvent& event);

// The mouse as the game's own menus take it; the one-shot fields are cleared by reading.
struct MenuMouseState {
    bool inside = false;  // the pointer is inside the 640 x 480 UI area
    float y = 0.0f;       // the pointer's UI y / 480
    bool moved = false;
    bool left_click = false;
    bool right_click = false;
    s32 wheel = 0;        // steps, negative = up
};
MenuMouseState input_menu_mouse();
// Presses `bits` (pad-word button values) for 100 ms; a newer pulse replaces an older one.
void input_pulse_buttons(u16 bits);
// Reports no buttons until every button has been let go once.
void input_suppress_until_release();

void request_controls_screen();
// True once after something asked for the controls screen (clears the request).
bool take_controls_screen_request();
// True while the rewind control is held (its binding in either set, or a
// scripted rewind entry covering the current emulated frame), never while the
// game's own menu shows.
bool input_rewind_held();

// In the game's player input routine: replaces the player's aim bytes with
// the direction of the host's aim.
void hook_aim_facing(CpuContext* ctx);
