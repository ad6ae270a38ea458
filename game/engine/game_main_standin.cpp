// Stand-in until the game's main function lands: it runs the global
// initialisers, as the real one does first, and returns.
#include "game/engine/game_main.h"

#include "game/startup/entry.h"

using namespace kit;

FRAME_CHOSEN(game_main, 24, ra, 16);

void game_main(CpuContext* ctx) {
    prologue(ctx, game_main_frame);
    charge(ctx, 4);
    CALL(init_list_run, 0x80030da4);
    epilogue(ctx, game_main_frame);
    charge(ctx, 4);
}
