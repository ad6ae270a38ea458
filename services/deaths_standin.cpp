// Stand-in until the death tracking lands: it arms nothing, so only the
// loaders that disarm a reload touch it.
#include "services/deaths.h"

u64 gameover_reload_frame = 0;
