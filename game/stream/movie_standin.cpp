// Stand-ins until the movie player and its screen land: no movie plays and no
// movie stream is open.
#include "game/stream/movie_player.h"
#include "game/stream/movie_screen.h"

void movie_play(CpuContext*) {}
void movie_stream_seek(CpuContext*) {}
void movie_screen_step(CpuContext*) {}
