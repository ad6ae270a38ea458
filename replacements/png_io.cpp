#include "replacements/png_io.h"

#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

bool png_write_rgb(const std::string& path, int w, int h, const u8* pixels) {
    return stbi_write_png(path.c_str(), w, h, 3, pixels, w * 3) != 0;
}

bool png_read_rgb(const std::string& path, int& w, int& h, std::vector<u8>& pixels) {
    int channels = 0;
    u8* data = stbi_load(path.c_str(), &w, &h, &channels, 3);
    if (!data) return false;
    pixels.assign(data, data + size_t(w) * size_t(h) * 3);
    stbi_image_free(data);
    return true;
}
