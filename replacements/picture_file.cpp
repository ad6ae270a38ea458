#include "replacements/picture_file.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>

#include <webp/decode.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#include <stb/stb_image.h>

namespace {

bool size_allowed(s64 w, s64 h) {
    return w >= 1 && h >= 1 && w <= picture_max_side && h <= picture_max_side && u64(w) * u64(h) <= picture_max_pixels;
}

bool is_webp(const u8* data, size_t size) {
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0;
}

bool decode_webp(const u8* data, size_t size, std::vector<u32>& pixels, s32& width, s32& height) {
    int w = 0, h = 0;
    if (!WebPGetInfo(data, size, &w, &h) || !size_allowed(w, h)) return false;
    pixels.resize(size_t(w) * size_t(h));
    if (!WebPDecodeRGBAInto(data, size, reinterpret_cast<u8*>(pixels.data()), pixels.size() * 4, w * 4))
        return false;
    width = w, height = h;
    return true;
}

}  // namespace

bool decode_picture(const u8* data, size_t size, std::vector<u32>& pixels, s32& width, s32& height) {
    static_assert(std::endian::native == std::endian::little);
    if (size == 0 || size > size_t(INT32_MAX)) return false;
    if (is_webp(data, size)) return decode_webp(data, size, pixels, width, height);
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, int(size), &w, &h, &channels) || !size_allowed(w, h)) return false;
    u8* decoded = stbi_load_from_memory(data, int(size), &w, &h, &channels, 4);
    if (!decoded) return false;
    if (!size_allowed(w, h)) {
        stbi_image_free(decoded);
        return false;
    }
    pixels.resize(size_t(w) * size_t(h));
    std::memcpy(pixels.data(), decoded, pixels.size() * 4);
    stbi_image_free(decoded);
    width = w, height = h;
    return true;
}

bool decode_picture_file(const std::filesystem::path& path, std::vector<u32>& pixels, s32& width, s32& height) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) return false;
    const std::streamoff size = f.tellg();
    if (size <= 0 || size > std::streamoff(INT32_MAX)) return false;
    std::vector<u8> bytes(static_cast<size_t>(size));
    f.seekg(0);
    if (!f.read(reinterpret_cast<char*>(bytes.data()), size)) return false;
    return decode_picture(bytes.data(), bytes.size(), pixels, width, height);
}
