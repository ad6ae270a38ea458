// Stand-in until the attached sprite lands: actors carry no sprite.
#include "game/object_core/object_sprite.h"

void object_sprite_update(CpuContext*) {}
