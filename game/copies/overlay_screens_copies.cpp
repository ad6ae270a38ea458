// The overlay screens' entry copies: each screen body and the common exit as
// a native that runs the rest of the pass from its label, in the frame the
// pass set up (overlay_screens_draw's one body).
#include "game/passes/overlay_passes.h"

MIPS_ENTRY_COPIES(overlay_screens_draw_LABELS)
