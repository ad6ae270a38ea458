// Stand-in until the game's main function lands: it runs the global
// initialisers, as the real one does first, and returns.
#include "game/engine/game_main.h"

#include "game/startup/entry.h"

using namespace kit;

void game_main(CpuContext* ctx) {
    frame_alloc(ctx, 24);
    save(ctx, ra, 16);
    charge(ctx, 4);
    CALL(init_list_run, 0x80030da4);
    restore(ctx, ra, 16);
    frame_free(ctx, 24);
    charge(ctx, 4);
}
