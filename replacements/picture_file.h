// Replacement pictures: a PNG, JPEG, BMP, GIF (its first frame) or WebP file,
// recognised by its content whatever its suffix, decoded to 32-bit pixels.
#pragma once
#include <filesystem>
#include <vector>

#include "runtime/types.h"

// Each way, a picture holds 1 to picture_max_side pixels, and at most
// picture_max_pixels in all (256 MiB decoded).
constexpr s32 picture_max_side = 16384;
constexpr u64 picture_max_pixels = u64(1) << 26;

// Decodes the file into width x height pixels, rows from the top, each pixel
// the bytes red, green, blue, alpha (straight alpha), so red is in bits 0-7
// of the word. pixels ends with exactly width x height words. False, leaving
// width and height as they were, when the file cannot be read, is no picture
// of those kinds or its size is out of bounds (checked from its header before
// anything is decoded); pixels may then have changed. Any thread may call it.
bool decode_picture_file(const std::filesystem::path& path, std::vector<u32>& pixels, s32& width, s32& height);

// The same for a file's bytes.
bool decode_picture(const u8* data, size_t size, std::vector<u32>& pixels, s32& width, s32& height);
