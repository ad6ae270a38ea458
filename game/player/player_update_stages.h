// The stages of the player's per-frame update. They run inside its one frame
// with s0 = the player and share its stack slots; none is an entry of its own.
#pragma once
#include "runtime/kit.h"

namespace player_update_stages {

// Stack slots of the update's frame (bytes from the lowered sp); the saved
// registers lie above them.
constexpr u32 start_speed_at = 40;   // the vertical speed as the frame began
constexpr u32 ripple_centre_at = 48; // Vec3
constexpr u32 scalar_at = 64;        // a word handed by address
constexpr u32 offset_at = 68;        // Vec3

// Carrier drop, the cast mode, the count-downs, the input lock, the
// animation rate and the option button.
void prologue_stage(CpuContext* ctx);
// Drawn mark, previous position, start speed, model colour, the multi-part
// model and the liquid surface.
void prepare_stage(CpuContext* ctx);
// Free rise, per-frame resets, ground count, fall death, input, move ramp.
void resets_stage(CpuContext* ctx);
// The state word's body; ends at the join.
void dispatch_stage(CpuContext* ctx);
// One step of the torso turn, the acceleration, the shared record's copies.
void vectors_stage(CpuContext* ctx);

// State bodies other than the check lists.
void jump_rising_body(CpuContext* ctx);
void airborne_body(CpuContext* ctx);
void take_off_body(CpuContext* ctx);
void crouching_body(CpuContext* ctx);
void wheel_turn_body(CpuContext* ctx);
void switch_press_body(CpuContext* ctx);
void dying_body(CpuContext* ctx);
void ledge_grab_body(CpuContext* ctx);
void ledge_climb_body(CpuContext* ctx);
void rail_traverse_body(CpuContext* ctx);
void rail_slide_body(CpuContext* ctx);
void dash_body(CpuContext* ctx);

// The crouch animation played backwards from `first` to frame 0, and the
// standing state: the tail that the crouching state and the dash share.
void stand_up(CpuContext* ctx, u32 first);
// v0 of the check just called: non-zero ends the state's body.
bool fired(CpuContext* ctx);

}  // namespace player_update_stages
