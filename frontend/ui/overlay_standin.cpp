// Stand-in until the frame overlay lands: nothing is laid over the picture;
// the window's frame is finished so that the picture shows.
#include "frontend/ui/overlay.h"
#include "frontend/ui/overlay_standin.h"
#include "render/present_frame.h"

OverlayStandin overlay_standin;

void frontend_overlay_frame(bool game_picture) {
    (game_picture ? overlay_standin.game_pictures : overlay_standin.movie_pictures)++;
    present_finish();
}
