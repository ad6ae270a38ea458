// Stand-ins until the movie screen set-up lands: no movie is located.
#include "game/draw2d/movie_screen_setup.h"

void movie_table_locate(CpuContext*) {}
