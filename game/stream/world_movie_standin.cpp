// Stand-ins until the world movie lands: movie_descriptor_load (a0 = movie
// id, low byte) chooses nothing, movie_screen_fail requests no stop,
// movie_screen_start starts nothing.
#include "game/stream/world_movie.h"

using namespace kit;

void movie_descriptor_load(CpuContext* ctx) { charge(ctx, 2); }
void movie_screen_fail(CpuContext* ctx) { charge(ctx, 2); }
void movie_screen_start(CpuContext* ctx) { charge(ctx, 2); }
