// Reading and writing 8-bit RGB PNG files.
#pragma once
#include <string>
#include <vector>

#include "runtime/types.h"

// Writes w x h pixels of three bytes (R, G, B), rows top to bottom.
bool png_write_rgb(const std::string& path, int w, int h, const u8* pixels);
// Reads any PNG as w x h pixels of three bytes (R, G, B); false when the file
// is missing or not a picture stb can decode.
bool png_read_rgb(const std::string& path, int& w, int& h, std::vector<u8>& pixels);
