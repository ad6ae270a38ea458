// The pictures a found texture is drawn from: level 0 at 4 x 4 pixels per game
// texel, level 1 at 2 x 2 and level 2 at 1 x 1, 32-bit pixels (red in the low
// byte, straight alpha) in rows from the top. They come from the user's
// picture file, or for a letter of the game's font from the game font drawn
// over the game letter's opaque texels.
#pragma once
#include "replacements/texture_records.h"

// Makes the three levels of one record; false when neither a letter nor a
// picture can be made (the levels then stay as they were). Writes only the
// record's levels; any thread may call it for a record no other thread uses.
bool texture_picture_load(TexturePicture& picture);

// Makes level n (1 or 2) from level n - 1, which is width x height: each pixel
// from a 2 x 2 block, its colour weighted by alpha.
void picture_mip_level(TexturePicture& picture, int n, s32 width, s32 height);

// Pixels (red, green, blue) near magenta become transparent black.
void picture_colour_key(std::vector<u32>& pixels);

// The picture of w x h pixels stretched to width x height by bilinear
// interpolation of each straight channel.
std::vector<u32> picture_resample(const std::vector<u32>& pixels, s32 w, s32 h, s32 width, s32 height);
