// What the parts of the 60 Hz simulation share: the flags through which the
// game-update hook, the frame hook and the hooks in game routines talk to each
// other, and the records the game-update hook fills and the frame hook uses.
// All addresses are MIPS addresses; all values are game words.
#pragma once
#include <array>
#include <vector>

#include "runtime/types.h"

// Flags of the half-way machinery (sim60_drawing is in services/sim60.h).
extern u8 sim60_interp_ready;  // records of the last full update wait for the next picture
extern u8 sim60_snap_player;   // the player's vectors are recorded at the two list passes
extern u8 sim60_half_update;   // the player is being updated a second time
extern u8 sim60_in_update;     // the game-update hook runs the full game update
extern u8 sim60_pose_rerun;    // the hook itself re-runs a pose routine

struct GameVec3 {
    s32 x = 0, y = 0, z = 0;
};

// An actor moved by a full update: its position (+4) and rotation (+16).
struct ActorMove {
    u32 object = 0;
    GameVec3 position_before, position_after;
    std::array<u16, 3> rotation_before{}, rotation_after{};
};

enum EffectWordKind : u8 { effect_colour = 1, effect_halves = 2, effect_plain = 3 };

// A word of a light object changed by a full update, with what identifies the
// object as the same allocation later.
struct EffectWord {
    u32 address = 0;
    u32 before = 0;
    u32 after = 0;
    u8 kind = 0;
    u32 object = 0;
    u32 list_head = 0;
    u32 class_record = 0;
    u32 header_minus8 = 0;
    u32 header_minus4 = 0;
};

// An object of the multi-part list taken out of it while the frame hook draws.
struct HiddenObject {
    u32 object = 0;
    u32 header_minus8 = 0;
};

// An actor's animation bytes before an update; applies only while its model
// byte (+27) still holds `model`.
struct ObjectBytes {
    u32 object = 0;
    u8 model = 0;
    std::array<u8, 5> bytes22{};   // +22 to +26
    std::array<u8, 20> bytes296{};  // +296 to +315
    u16 half464 = 0;
};

// An actor's joint array (24 bytes a joint: a 3 x 3 rotation and a translation,
// twelve halfwords) around an update.
struct JointRecord {
    u32 object = 0;
    u32 start = 0;
    u32 end = 0;  // start + 24 x joints
    u32 header_minus8 = 0;
    u32 header_minus4 = 0;
    std::vector<s16> before, current, blended, pose_run;
    u8 applied = 0;  // the blended halfwords are in RAM
};

// The player's vectors +4, +104 and +152 at the two list passes.
struct PlayerSnapshot {
    u32 player = 0;
    u8 first_taken = 0;
    u8 second_taken = 0;
    std::array<GameVec3, 3> first{}, second{};
};

// A smoothed vector: the address filtered last time and the values read there.
struct PositionFilter {
    u32 address = 0;
    GameVec3 last;
};

struct OldValue {
    u32 address = 0;
    u32 value = 0;
};

extern std::vector<ActorMove> sim60_actor_moves;
extern std::vector<EffectWord> sim60_effect_words;
extern std::vector<HiddenObject> sim60_hidden_objects;  // kept from frame to frame
extern std::vector<ObjectBytes> sim60_object_bytes;
extern std::vector<JointRecord> sim60_joint_records;
extern std::vector<OldValue> sim60_old_values;  // sorted by address, then value
extern PlayerSnapshot sim60_player_snapshot;
extern std::array<PositionFilter, 3> sim60_camera_filters;  // the camera's +4, +104 and +308
// The pose lists: instance address in the low 32 bits, a halfword above.
extern std::vector<u64> sim60_pose_first_seen;
extern std::vector<u64> sim60_pose_halved;

// The screen tint (0x800ffb60, 0x800ffb64, 0x800ffb68) after and before the
// last full update.
struct TintSnapshot {
    std::array<u32, 3> after{}, before{};
};
extern TintSnapshot sim60_tint;

// Counters (never reset, but the effect words drawn since the last report).
struct Sim60Counters {
    u32 list_repairs = 0;
    u32 effect_undos = 0;
    u32 joint_undos = 0;
    u32 effect_detail_lines = 0;
    u64 half_way_pictures = 0;
    u64 effect_words_drawn = 0;
};
extern Sim60Counters sim60_counters;
