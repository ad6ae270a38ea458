// The motion fields of an actor record that the motion steps and the force
// fields work on (positions and velocities 4,096 to the unit, angles 4,096
// steps a turn).
#pragma once
#include "runtime/kit.h"

namespace motion {

constexpr u32 velocity = 104;          // Vec3 per update
constexpr u32 acceleration = 116;      // Vec3 per update
constexpr u32 velocity_shifts = 129;   // 3 x u8, damping of the velocity
constexpr u32 spin = 132;              // ShortVec3, angular velocity per update
constexpr u32 spin_acceleration = 138; // ShortVec3
constexpr u32 spin_shifts = 144;       // 3 x u8, damping of the angular velocity
constexpr u32 motion_flags = 148;      // u16, flag_world_test below
constexpr u32 velocity_change = 152;   // Vec3, new velocity minus old of the last step
constexpr u32 contact_normal = 164;    // ShortVec3, 0 without a contact
constexpr u32 contact_flags = 216;     // u16, contact_hit below

constexpr u32 flag_world_test = 0x4;
constexpr u32 contact_hit = 0x10;

// The game's zero ShortVec3: cleared at start-up, never written.
constexpr u32 zero_svec = 0x800ff5e4;

}  // namespace motion
