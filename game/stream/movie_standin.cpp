// Stand-ins until the movie player and the CD-XA streams land: no movie plays,
// no stream is open and no voice file is located.
#include "game/stream/movie_player.h"
#include "game/stream/movie_screen.h"
#include "game/stream/xa_stream.h"

void movie_play(CpuContext*) {}
void movie_stream_seek(CpuContext*) {}
void xa_file_locate(CpuContext*) {}
void movie_screen_step(CpuContext*) {}
