#include "replacements/picture_file.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <webp/decode.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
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

// libjpeg reports errors by calling error_exit, which must not return: it
// jumps back into decode_jpeg. Warnings (a cut file, corrupt data) count as
// errors too, so that a damaged file is refused rather than shown in part.
struct JpegErrors {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

[[noreturn]] void jpeg_fail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }

void jpeg_message(j_common_ptr info, int level) {
    if (level < 0) jpeg_fail(info);
}

void jpeg_silent(j_common_ptr) {}

// A progressive file of endless scans takes endless time: more than this many
// is refused.
constexpr int jpeg_max_scans = 500;

void jpeg_progress(j_common_ptr info) {
    auto* d = reinterpret_cast<j_decompress_ptr>(info);
    if (d->is_decompressor && d->input_scan_number > jpeg_max_scans) jpeg_fail(info);
}

bool is_jpeg(const u8* data, size_t size) { return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF; }

// Nothing with a destructor may live in this frame: a failure leaves it by a
// long jump.
bool decode_jpeg(const u8* data, size_t size, std::vector<u32>& pixels, s32& width, s32& height) {
    jpeg_decompress_struct info;
    JpegErrors errors;
    jpeg_progress_mgr progress;
    info.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = jpeg_fail;
    errors.mgr.emit_message = jpeg_message;
    errors.mgr.output_message = jpeg_silent;
    progress.progress_monitor = jpeg_progress;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.progress = &progress;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !size_allowed(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    const u32 w = info.output_width, h = info.output_height;
    if (info.output_components != 4 || !size_allowed(w, h)) jpeg_fail(reinterpret_cast<j_common_ptr>(&info));
    pixels.resize(size_t(w) * size_t(h));
    while (info.output_scanline < h) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels.data() + size_t(info.output_scanline) * w);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    width = s32(w), height = s32(h);
    return true;
}

}  // namespace

bool decode_picture(const u8* data, size_t size, std::vector<u32>& pixels, s32& width, s32& height) {
    static_assert(std::endian::native == std::endian::little);
    if (size == 0 || size > size_t(INT32_MAX)) return false;
    if (is_webp(data, size)) return decode_webp(data, size, pixels, width, height);
    if (is_jpeg(data, size)) return decode_jpeg(data, size, pixels, width, height);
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
