// Calls from the devices, the renderers and the front end up to the
// replacement assets (replacements/): replacement movies, screens and
// textures, the texture dump and the game font. Every entry starts inert (no
// movie, no screen, nothing replaced, no font); app/ fills the entries with
// the replacements' functions at start-up.
#pragma once
#include <string>

#include "runtime/types.h"

struct ReplacementHooks {
    // Movies: the drive read a sector whole; a replacement movie plays; its
    // next stereo pair of sound (false: it has none); its per-frame step while
    // the game shows its own movie or not; its current picture (0x00RRGGBB,
    // null when there is none).
    void (*sector_read)(u32 lba);
    bool (*movie_playing)();
    bool (*movie_sound)(s16& left, s16& right);
    void (*movie_frame_tick)(bool movie_on_screen);
    const u32* (*movie_picture)(s32& width, s32& height);
    // Screens, which follow the pictures in the two display buffers: the
    // frame's update, an upload, a copy, drawing
    // into the buffer holding line y1, whether the buffer holding line y shows
    // a still picture no replacement covers, and forgetting every mark.
    void (*screens_update)(const u16* vram);
    void (*screens_upload)(s32 x, s32 y, s32 w, s32 h);
    void (*screens_copy)(s32 src_x, s32 src_y, s32 dst_x, s32 dst_y, s32 w, s32 h);
    void (*screens_draw)(s32 y1);
    bool (*screens_still_picture)(s32 y);
    void (*screens_forget)();
    // Textures: video memory was written (the pending changed rectangle grows);
    // replacements overlapping a rectangle are dropped; the loaders' finished
    // pictures are taken in; the HD atlas was destroyed.
    void (*vram_written)(s32 x, s32 y, s32 w, s32 h);
    void (*vram_changed)(s32 x, s32 y, s32 w, s32 h);
    void (*textures_collect)();
    void (*textures_forget)();
    // The texture dump counts a write of video memory against its pages.
    void (*dump_count_write)(s32 x, s32 y, s32 w, s32 h);
    // The game font's family name, empty when none is built in.
    std::string (*font_name)();
};

extern ReplacementHooks replacement_hooks;

ReplacementHooks replacement_hooks_inert();
