// Replacement picture files. Input: the file's bytes. A picture that decodes
// has a size inside the limits and exactly its pixels; one that does not
// leaves the caller's size alone.
#include "replacements/picture_file.h"
#include "tests/fuzz/support/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<u8> bytes(data, data + size);
    std::vector<u32> pixels;
    s32 width = -3, height = -4;
    if (decode_picture(bytes.data(), bytes.size(), pixels, width, height)) {
        FUZZ_CHECK(width >= 1 && height >= 1 && width <= picture_max_side && height <= picture_max_side &&
                       u64(width) * u64(height) <= picture_max_pixels,
                   "size %d x %d", width, height);
        FUZZ_CHECK(pixels.size() == size_t(width) * size_t(height), "%zu pixels for %d x %d", pixels.size(), width,
                   height);
    } else {
        FUZZ_CHECK(width == -3 && height == -4, "a refused picture set its size");
    }
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    std::vector<FuzzSeed> seeds;
    for (const char* name : {"palette_trns.png", "grey.png", "rgba16.png", "rgb24.bmp", "animated.gif",
                             "lossless.webp", "baseline.jpg", "progressive.jpg", "one.png", "wide_16385.png"})
        seeds.push_back({name, fuzz_refdata(std::string("pictures/") + name)});
    return seeds;
}
