// Deaths, lives and the reload after a game over.
#pragma once
#include "runtime/types.h"

// The emulated frame from which the reload after a game over may happen;
// 0 when none is armed. A rewind step drops an armed reload.
extern u64 gameover_reload_frame;
