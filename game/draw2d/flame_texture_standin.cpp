// Stand-ins until the flame texture effect lands: none is held.
#include "game/draw2d/flame_texture.h"

void flame_texture_release(CpuContext*) {}
