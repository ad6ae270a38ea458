// mdec-decode: feeds quantisation tables, an IDCT scale table and a coded
// stream through the MDEC's registers and writes what it delivers, as raw
// output words or as the video memory a 320 x 240 picture fills, optionally
// comparing the result with a file.
//
//   mdec-decode --quant FILE --idct FILE --depth 4|8|15|24 STREAM
//               (--raw OUT | --png OUT) [--expect FILE]
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "devices/mdec.h"
#include "replacements/png_io.h"

namespace {

constexpr int vram_width = 1024;
constexpr int vram_height = 512;
constexpr int picture_height = 240;
constexpr int picture_columns = 20;  // of 16 pixels
constexpr int mismatches_shown = 10;

struct Options {
    std::string quant, idct, stream, raw, png, expect;
    int depth = -1;
};

void usage() {
    std::fprintf(stderr,
                 "usage: mdec-decode --quant FILE --idct FILE --depth 4|8|15|24 STREAM (--raw OUT | --png OUT) "
                 "[--expect FILE]\n");
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        if (a == "--quant" || a == "--idct" || a == "--raw" || a == "--png" || a == "--expect") {
            std::string& target = a == "--quant"  ? o.quant
                                  : a == "--idct" ? o.idct
                                  : a == "--raw"  ? o.raw
                                  : a == "--png"  ? o.png
                                                  : o.expect;
            if (!value(target)) return false;
        } else if (a == "--depth") {
            std::string d;
            if (!value(d)) return false;
            o.depth = d == "4" ? 0 : d == "8" ? 1 : d == "24" ? 2 : d == "15" ? 3 : -2;
            if (o.depth == -2) {
                std::fprintf(stderr, "mdec-decode: --depth must be 4, 8, 15 or 24\n");
                return false;
            }
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "mdec-decode: unknown option %s\n", a.c_str());
            return false;
        } else if (o.stream.empty()) {
            o.stream = a;
        } else {
            std::fprintf(stderr, "mdec-decode: more than one stream given\n");
            return false;
        }
    }
    if (o.quant.empty() || o.idct.empty() || o.stream.empty() || o.depth < 0 || o.raw.empty() == o.png.empty())
        return false;
    if (!o.png.empty() && o.depth < 2) {
        std::fprintf(stderr, "mdec-decode: --png needs --depth 15 or 24\n");
        return false;
    }
    return true;
}

bool read_file(const std::string& path, std::vector<u8>& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        std::fprintf(stderr, "mdec-decode: cannot read %s\n", path.c_str());
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

std::vector<u32> words_of(const std::vector<u8>& bytes) {
    std::vector<u32> w((bytes.size() + 3) / 4, 0);
    for (size_t i = 0; i < bytes.size(); i++) w[i / 4] |= u32(bytes[i]) << (8 * (i % 4));
    return w;
}

bool write_file(const std::string& path, const std::vector<u8>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!f) std::fprintf(stderr, "mdec-decode: cannot write %s\n", path.c_str());
    return bool(f);
}

// Sends a command word and its parameters through the data register.
void send(u32 command, const std::vector<u32>& params) {
    mdec_write(0, command);
    for (u32 w : params) mdec_write(0, w);
}

// Places the picture's output words in video memory: column c of macroblocks
// (top to bottom) fills a rectangle `width` halfwords wide at x = width x c.
std::vector<u16> picture_vram(const std::vector<u32>& words, int width) {
    std::vector<u16> vram(size_t(vram_width) * vram_height, 0);
    const size_t halfwords_per_column = size_t(width) * picture_height;
    for (size_t i = 0; i < words.size() * 2; i++) {
        const size_t column = i / halfwords_per_column;
        const size_t within = i % halfwords_per_column;
        const size_t x = column * width + within % width;
        const size_t y = within / width;
        if (column >= picture_columns || x >= vram_width) break;
        vram[y * vram_width + x] = u16(words[i / 2] >> (16 * (i % 2)));
    }
    return vram;
}

std::vector<u8> vram_rgb(const std::vector<u16>& vram) {
    std::vector<u8> rgb(vram.size() * 3);
    for (size_t i = 0; i < vram.size(); i++) {
        rgb[3 * i] = u8((vram[i] & 31) << 3);
        rgb[3 * i + 1] = u8(((vram[i] >> 5) & 31) << 3);
        rgb[3 * i + 2] = u8(((vram[i] >> 10) & 31) << 3);
    }
    return rgb;
}

// Compares unit by unit (a byte of raw output, a pixel of a picture) and
// prints the first differences and the totals.
int report(const std::vector<u8>& got, const std::vector<u8>& want, size_t unit, const char* what, int width) {
    const size_t units = std::max(got.size(), want.size()) / unit;
    size_t passed = 0, failed = 0;
    for (size_t u = 0; u < units; u++) {
        const size_t at = u * unit;
        const bool same = at + unit <= got.size() && at + unit <= want.size() &&
                          std::memcmp(got.data() + at, want.data() + at, unit) == 0;
        if (same) {
            passed++;
            continue;
        }
        if (failed++ < mismatches_shown) {
            auto show = [&](const std::vector<u8>& v) {
                std::string s;
                char b[4];
                for (size_t k = 0; k < unit; k++) {
                    if (at + k >= v.size()) return std::string("(none)");
                    std::snprintf(b, sizeof b, "%02x", v[at + k]);
                    s += b;
                }
                return s;
            };
            if (width)
                std::printf("%s %zu,%zu: got %s, expected %s\n", what, u % width, u / width, show(got).c_str(),
                            show(want).c_str());
            else
                std::printf("%s %zu: got %s, expected %s\n", what, u, show(got).c_str(), show(want).c_str());
        }
    }
    std::printf("%zu passed, %zu failed\n", passed, failed);
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        usage();
        return 2;
    }
    std::vector<u8> quant, idct, stream;
    if (!read_file(o.quant, quant) || !read_file(o.idct, idct) || !read_file(o.stream, stream)) return 2;
    if (quant.size() != 128 || idct.size() != 128) {
        std::fprintf(stderr, "mdec-decode: the quantisation and IDCT tables must be 128 bytes each\n");
        return 2;
    }
    const std::vector<u32> stream_words = words_of(stream);
    if (stream_words.size() > 0xFFFF) {
        std::fprintf(stderr, "mdec-decode: %s is longer than one decode command takes (65,535 words)\n",
                     o.stream.c_str());
        return 2;
    }

    mdec_write(1, 0x80000000);  // reset
    send(0x40000001, words_of(quant));
    send(0x60000000, words_of(idct));
    mdec_write(1, 0x60000000);  // both DMA requests on
    send((1u << 29) | (u32(o.depth) << 27) | u32(stream_words.size()), stream_words);

    std::vector<u32> out;
    while (!(mdec_read(1) & (1u << 31))) out.push_back(mdec_read(0));

    if (!o.raw.empty()) {
        std::vector<u8> bytes(out.size() * 4);
        for (size_t i = 0; i < bytes.size(); i++) bytes[i] = u8(out[i / 4] >> (8 * (i % 4)));
        if (!write_file(o.raw, bytes)) return 2;
        if (o.expect.empty()) return 0;
        std::vector<u8> want;
        if (!read_file(o.expect, want)) return 2;
        return report(bytes, want, 1, "byte", 0);
    }

    const std::vector<u8> rgb = vram_rgb(picture_vram(out, o.depth == 3 ? 16 : 24));
    if (!png_write_rgb(o.png, vram_width, vram_height, rgb.data())) {
        std::fprintf(stderr, "mdec-decode: cannot write %s\n", o.png.c_str());
        return 2;
    }
    if (o.expect.empty()) return 0;
    int w = 0, h = 0;
    std::vector<u8> want;
    if (!png_read_rgb(o.expect, w, h, want)) {
        std::fprintf(stderr, "mdec-decode: %s is not a PNG picture\n", o.expect.c_str());
        return 2;
    }
    if (w != vram_width || h != vram_height) {
        std::fprintf(stderr, "mdec-decode: %s is %dx%d, not %dx%d\n", o.expect.c_str(), w, h, vram_width,
                     vram_height);
        return 2;
    }
    return report(rgb, want, 3, "pixel", vram_width);
}
