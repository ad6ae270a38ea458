// The 'GPU ' save-state section, then the GPU run on from what it took.
//
// Input: the tag, one byte standing for video memory, then the registers.
#include "devices/gpu.h"
#include "devices/gpu_state.h"
#include "frontend/picture_convert.h"
#include "tests/fuzz/support/section_harness.h"
#include "tests/support/machine.h"

namespace {

void gp0(CpuContext* ctx, std::initializer_list<u32> words) {
    for (u32 w : words) gpu_gp0_write(ctx, w);
}

void live(CpuContext* ctx) {
    gpu_device_reset();
    gpu_gp1_write(ctx, 0x08000001);
    gp0(ctx, {0xE1000208, 0xE3000000, 0xE4077C3F, 0x02112233, 0x00000000, 0x00400040});
    gp0(ctx, {0xA0000000, 0x00100010, 0x00040004, 0x11112222});  // an upload under way
}

// Words for whatever the section left collecting, reads, and the picture shown.
void exercise(CpuContext* ctx) {
    gp0(ctx, {0x12345678, 0x00200020, 0x00100010, 0x55555555, 0x50005000, 0x38808080, 0x00000000});
    for (int i = 0; i < 4; i++) gpu_read_data(ctx);
    gpu_read_status();
    gpu_vblank_frame();
    GpuDisplayInfo info{};
    gpu_display_info(info);
    static std::vector<u32> picture;
    convert_display_picture(info, info.width, info.height, picture);
    if (gpu_fresh_full_frame(info)) convert_display_picture(info, info.width, info.height, picture);
}

const SectionHarness harness{&gpu_component, 2 * vram_pixels, live, exercise, nullptr};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return section_fuzz(harness, data, size); }

std::vector<FuzzSeed> fuzz_seeds() {
    CpuContext* ctx = test_machine_reset();
    std::vector<FuzzSeed> seeds;
    auto take = [&](const char* name) { seeds.push_back({name, section_seed(harness)}); };
    gpu_device_reset();
    take("reset");
    gpu_gp1_write(ctx, 0x08000037);
    gpu_gp1_write(ctx, 0x05000000 | 256 << 10 | 64);
    gp0(ctx, {0xE10002CA, 0xE2012345, 0xE3004010, 0xE403BD3F, 0xE5FFE810, 0xE6000003});
    take("drawing_state");
    gp0(ctx, {0xA0000000, 0x01F403E0, 0x00030005, 0x11112222});
    take("upload_under_way");
    gp0(ctx, {0, 0, 0, 0, 0, 0});
    gp0(ctx, {0x4800FF00, 0x00100010, 0x00200030});
    take("polyline_collecting");
    gp0(ctx, {0x55555555, 0x2C808080, 0x00100010});
    take("textured_quad_collecting");
    gpu_device_reset();
    gp0(ctx, {0xC0000000, 0x00000000, 0x00020002});
    gpu_read_data(ctx);
    take("download_under_way");
    section_seed_cuts(seeds, "download", seeds.back().bytes, {2, 4, 6, 40, 150});
    return seeds;
}
