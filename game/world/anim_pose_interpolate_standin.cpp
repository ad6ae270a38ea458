// Stand-in until the world renderer lands: the shared pose buffer is not
// rewritten, so a key-framed model keeps the pose the buffer last held.
#include "game/world/anim_pose_interpolate.h"

void anim_pose_interpolate(CpuContext*) {}
