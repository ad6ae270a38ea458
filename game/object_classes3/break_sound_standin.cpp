// Stand-in until the pickups and ground objects land: no sound is queued.
#include "game/object_classes3/break_sound.h"

void break_sound_update(CpuContext*) {}
