// Calls from the devices, the renderers and the front end up to the
// replacement assets (replacements/): replacement movies, screens and
// textures, the texture dump and the game font. Every entry starts inert (no
// movie, no screen, nothing replaced, no font); app/ fills the entries with
// the replacements' functions at start-up.
#pragma once
#include <string>

#include "runtime/types.h"

// The GPU's texture window in units of 8 texels.
struct TextureWindow {
    s32 mask_x, mask_y, offset_x, offset_y;
};

struct ReplacementHooks {
    // Movies: the drive read a sector whole; a replacement movie plays; its
    // next stereo pair of sound (false: it has none); its per-frame step while
    // the game shows its own movie or not; its current picture (0x00RRGGBB,
    // null when there is none).
    void (*sector_read)(u32 lba) = [](u32) {};
    bool (*movie_playing)() = [] { return false; };
    bool (*movie_sound)(s16& left, s16& right) = [](s16&, s16&) { return false; };
    void (*movie_frame_tick)(bool movie_on_screen) = [](bool) {};
    const u32* (*movie_picture)(s32& width, s32& height) = [](s32&, s32&) {
        return static_cast<const u32*>(nullptr);
    };

    // Screens, which follow the pictures in the two display buffers: the
    // frame's update, an upload, a copy, drawing into the buffer holding line
    // y1, whether the buffer holding line y shows a still picture no
    // replacement covers, whether it shows the title picture (the front end
    // writes the program's version over it), and forgetting every mark.
    void (*screens_update)(const u16* vram) = [](const u16*) {};
    void (*screens_upload)(s32 x, s32 y, s32 w, s32 h) = [](s32, s32, s32, s32) {};
    void (*screens_copy)(s32 src_x, s32 src_y, s32 dst_x, s32 dst_y, s32 w, s32 h) =
        [](s32, s32, s32, s32, s32, s32) {};
    void (*screens_draw)(s32 y1) = [](s32) {};
    bool (*screens_still_picture)(s32 y) = [](s32) { return false; };
    bool (*screens_title_picture)(s32 y) = [](s32) { return false; };
    void (*screens_forget)() = [] {};

    // Textures: video memory was written (the pending changed rectangle grows);
    // replacements overlapping a rectangle are dropped; the HD atlas was
    // destroyed; the font setting was switched (the game font's letters are
    // made again).
    void (*vram_written)(s32 x, s32 y, s32 w, s32 h) = [](s32, s32, s32, s32) {};
    void (*vram_changed)(s32 x, s32 y, s32 w, s32 h) = [](s32, s32, s32, s32) {};
    void (*textures_forget)() = [] {};
    void (*texrepl_reset_font_letters)() = [] {};
    // A textured primitive for the hardware renderer, while the texreplace
    // setting is on: its page (x in 16-bit words, y 0 or 256) and colour mode
    // (0 4-bit, 1 8-bit, 2 15-bit), its palette's position, the range of u
    // and v it samples, the texture window and video memory. 0: draw from
    // video memory; 1: from the HD atlas; 2: from the atlas as a letter of
    // the game font.
    s32 (*texrepl_update)(s32 page_x, s32 page_y, s32 mode, s32 clut_x, s32 clut_y, float u_min, float v_min,
                          float u_max, float v_max, const TextureWindow* window, const u16* vram) =
        [](s32, s32, s32, s32, s32, float, float, float, float, const TextureWindow*, const u16*) { return 0; };

    // The texture dump counts a write of video memory against its pages.
    void (*dump_count_write)(s32 x, s32 y, s32 w, s32 h) = [](s32, s32, s32, s32) {};
    // A textured primitive for the hardware renderer while texdump_enabled is
    // set: page x (16-bit words) and y, colour depth, palette x and y.
    void (*texdump_texture)(s32 x, u32 y, s32 depth, s32 clut_x, u32 clut_y, const u16* vram) =
        [](s32, u32, s32, s32, u32, const u16*) {};

    // The game font's family name, empty when none is built in.
    std::string (*font_name)() = [] { return std::string(); };
};

extern ReplacementHooks replacement_hooks;

// Every entry inert.
ReplacementHooks replacement_hooks_inert();

// Whether the texture dump is on: from the environment at start, flipped by
// the settings screen, never saved.
extern bool texdump_enabled;
