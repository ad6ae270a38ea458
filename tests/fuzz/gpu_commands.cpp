// The GPU's command ports as display lists drive them, drawn by the software
// rasteriser, with the displayed picture converted as the window shows it.
//
// Input: records of an operation byte and a 32-bit word: 0 a GP0 word, 1 a GP1
// word, 2 a GPUREAD read, 3 a GPUSTAT read, 4 the vertical blank's work, 5 the
// displayed picture and a full frame waiting in the drawing area converted.
#include <sstream>

#include "devices/gpu.h"
#include "devices/gpu_state.h"
#include "frontend/picture_convert.h"
#include "tests/fuzz/support/harness.h"
#include "tests/fuzz/support/section_harness.h"
#include "tests/support/machine.h"

namespace {

enum Op : u8 { op_gp0, op_gp1, op_read, op_status, op_vblank, op_picture, op_count };
constexpr size_t seed_limit = 64 * 1024;

void convert(const GpuDisplayInfo& info) {
    static std::vector<u32> picture;
    convert_display_picture(info, info.width, info.height, picture);
    FUZZ_CHECK(picture.size() == size_t(std::max(info.width, 0)) * size_t(std::max(info.height, 0)),
               "a %dx%d picture of %zu pixels", info.width, info.height, picture.size());
}

// A recorded scene's commands.txt as records.
std::vector<u8> scene(const std::string& name) {
    const std::vector<u8> text = fuzz_refdata("gpu/" + name + "/commands.txt");
    std::istringstream lines(std::string(text.begin(), text.end()));
    FuzzWriter w;
    auto op = [&](Op o, u32 word) {
        w.byte(o);
        w.u32le(word);
    };
    for (std::string line; std::getline(lines, line) && w.bytes.size() < seed_limit;) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "GP0" || kind == "GP1") {
            for (std::string hex; words >> hex;) op(kind == "GP0" ? op_gp0 : op_gp1, u32(std::stoul(hex, nullptr, 16)));
        } else if (kind == "DATA") {
            std::string file;
            words >> file;
            const std::vector<u8> pixels = fuzz_refdata("gpu/" + name + "/" + file);
            for (size_t i = 0; i + 3 < pixels.size() && w.bytes.size() < seed_limit; i += 4)
                op(op_gp0, u32(pixels[i]) | u32(pixels[i + 1]) << 8 | u32(pixels[i + 2]) << 16 | u32(pixels[i + 3]) << 24);
        } else if (kind == "EXPECT") {
            std::string what;
            words >> what;
            op(what == "GPUREAD" ? op_read : op_status, 0);
        }
    }
    w.bytes.resize(std::min(w.bytes.size(), seed_limit / 5 * 5));
    op(op_vblank, 0);
    op(op_picture, 0);
    return w.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CpuContext* ctx = test_machine_reset();
    gpu_device_reset();
    FuzzReader in{data, size};
    while (!in.empty()) {
        const u8 o = in.byte() % op_count;
        const u32 word = in.u32le();
        switch (o) {
            case op_gp0: gpu_gp0_write(ctx, word); break;
            case op_gp1: gpu_gp1_write(ctx, word); break;
            case op_read: gpu_read_data(ctx); break;
            case op_status: gpu_read_status(); break;
            case op_vblank:
                gpu_vblank_frame();
                gpu_list_start_reset();
                break;
            case op_picture: {
                GpuDisplayInfo info{};
                gpu_display_info(info);
                convert(info);
                if (gpu_fresh_full_frame(info)) convert(info);
                break;
            }
        }
    }
    section_takes_back(gpu_serialize_registers, "the GPU's registers");
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    std::vector<FuzzSeed> seeds;
    for (const char* name : {"triangle", "quad", "rectangles", "lines", "clipping", "transparency", "texture-flip",
                             "vram-to-vram-overlap", "mask-bit", "gp0-e1"})
        seeds.push_back({name, scene(name)});
    return seeds;
}
