// Stand-in until the replacement screens land: no picture is ever replaced.
#include "replacements/screens_standin.h"

ScreensStandin screens_standin;

void screens_update(const u16*) { screens_standin.updates++; }
void screens_track_upload(s32, s32, s32, s32) {}
void screens_track_copy(s32, s32, s32, s32, s32, s32) {}
void screens_note_draw(s32) {}
bool screens_still_picture(s32) { return screens_standin.still_picture; }
void screens_reset_tracking() { screens_standin.tracking_resets++; }
