#include "services/sim60_state.h"

u8 sim60_interp_ready = 0;
u8 sim60_snap_player = 0;
u8 sim60_half_update = 0;
u8 sim60_in_update = 0;
u8 sim60_pose_rerun = 0;

std::vector<ActorMove> sim60_actor_moves;
std::vector<EffectWord> sim60_effect_words;
std::vector<HiddenObject> sim60_hidden_objects;
std::vector<ObjectBytes> sim60_object_bytes;
std::vector<JointRecord> sim60_joint_records;
std::vector<OldValue> sim60_old_values;
PlayerSnapshot sim60_player_snapshot;
std::array<PositionFilter, 3> sim60_camera_filters;
std::vector<u64> sim60_pose_first_seen;
std::vector<u64> sim60_pose_halved;
TintSnapshot sim60_tint;
Sim60Counters sim60_counters;
