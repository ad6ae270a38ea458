#include "replacements/picture_file.h"

#include <bit>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <jpeglib.h>
#include <png.h>
#include <webp/decode.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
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

// libpng, like libjpeg, reports errors by a long jump back into decode_png.
struct PngInput {
    const u8* data;
    size_t size, at;
};

void png_take(png_structp png, png_bytep out, size_t n) {
    auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
    if (n > in->size - in->at) png_error(png, "cut short");
    std::memcpy(out, in->data + in->at, n);
    in->at += n;
}

[[noreturn]] void png_fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void png_silent(png_structp, png_const_charp) {}

bool is_png(const u8* data, size_t size) { return size >= 8 && png_sig_cmp(data, 0, 8) == 0; }

// Nothing with a destructor may live in this frame either.
bool decode_png(const u8* data, size_t size, std::vector<u32>& pixels, s32& width, s32& height) {
    PngInput in{data, size, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_silent);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &in, png_take);
    png_set_user_limits(png, picture_max_side, picture_max_side);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (!size_allowed(w, h)) png_error(png, "size");
    // Palette, grey and transparency colours to 8-bit RGBA; 16-bit channels
    // keep their high byte.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "layout");
    pixels.resize(size_t(w) * size_t(h));
    for (int pass = 0; pass < passes; pass++)
        for (png_uint_32 y = 0; y < h; y++)
            png_read_row(png, reinterpret_cast<png_bytep>(pixels.data() + size_t(y) * w), nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    width = s32(w), height = s32(h);
    return true;
}

u32 le32(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }

bool is_bmp(const u8* data, size_t size) { return size >= 2 && data[0] == 'B' && data[1] == 'M'; }

// stb_image reads zeros past the end of a BMP file, so a few bytes declaring
// a large picture would decode to a large blank one: the file must hold every
// row its header declares.
bool bmp_complete(const u8* data, size_t size) {
    if (size < 30) return false;
    const u32 header = le32(data + 14);
    s64 w, h;
    u32 bits;
    if (header == 12) {
        w = data[18] | data[19] << 8, h = data[20] | data[21] << 8, bits = data[24] | data[25] << 8;
    } else {
        w = s32(le32(data + 18)), h = s32(le32(data + 22)), bits = data[28] | data[29] << 8;
    }
    if (w <= 0 || h == 0 || bits == 0 || bits > 32) return false;
    const u64 row = (u64(w) * bits + 31) / 32 * 4;
    const u64 rows = u64(h < 0 ? -h : h);
    return u64(le32(data + 10)) + row * rows <= size;
}

}  // namespace

bool decode_picture(const u8* data, size_t size, std::vector<u32>& pixels, s32& width, s32& height) {
    static_assert(std::endian::native == std::endian::little);
    if (size == 0 || size > size_t(INT32_MAX)) return false;
    if (is_webp(data, size)) return decode_webp(data, size, pixels, width, height);
    if (is_jpeg(data, size)) return decode_jpeg(data, size, pixels, width, height);
    if (is_png(data, size)) return decode_png(data, size, pixels, width, height);
    if (is_bmp(data, size) && !bmp_complete(data, size)) return false;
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
