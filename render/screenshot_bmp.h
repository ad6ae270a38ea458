// Screenshots as 24-bit uncompressed BMP files, rows top to bottom.
#pragma once
#include "runtime/types.h"

// Writes width x height pixels (rows top first; of every 32-bit pixel the
// bytes B, G, R are kept) to the path. True only when the whole file was
// written and closed; "screenshot saved to %s" or "screenshot %s failed" is
// logged. A failed write leaves no partial file behind.
bool screenshot_write_bmp(const u32* pixels, s32 width, s32 height, const char* path);
