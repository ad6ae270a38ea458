// What the stand-in GPU records, for tests to inspect and drive.
#pragma once
#include <optional>
#include <vector>

#include "devices/gpu.h"

struct GpuStandin {
    std::vector<u32> gp0;
    std::vector<u32> gp1;
    std::vector<u16> vram = std::vector<u16>(1024 * 512);
    u32 display_x = 0;
    u32 display_y = 0;
    std::optional<GpuDisplayInfo> fresh_frame;
    u64 vblanks = 0;
    u64 list_resets = 0;
    u64 mdec_runs = 0;
};
extern GpuStandin gpu_standin;
