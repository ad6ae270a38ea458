// The game's main function: its start-up, then for ever the front end and
// level runs (a new game, the attract mode's intro and demonstrations, the
// checkpoint tour), and the endings of a run through the run-end table.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80030d74, game_main)
MIPS_BODY(game_main)
// The run-end table's labels: death, restart, the two front-end returns, the
// next demonstration and the level end.
#define game_main_LABELS(X, Y) \
    X(game_main, 0x80031264)   \
    X(game_main, 0x80031334)   \
    X(game_main, 0x800313a0)   \
    X(game_main, 0x800313b4)   \
    X(game_main, 0x800313c8)   \
    X(game_main, 0x80031424)
