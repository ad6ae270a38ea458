// Stand-in until replacement movies land: no frame is ready unless a test
// gives one.
#include "replacements/fmv_video.h"
#include "replacements/fmv_video_standin.h"

FmvVideoStandin fmv_video_standin;

void fmv_frame_tick(bool movie_on_screen) {
    fmv_video_standin.ticks++;
    if (movie_on_screen) fmv_video_standin.ticks_on_screen++;
}

const u32* fmv_video_frame(s32& width, s32& height) {
    width = fmv_video_standin.width;
    height = fmv_video_standin.height;
    return fmv_video_standin.frame;
}
