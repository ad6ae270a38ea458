#include "render/msaa_budget.h"

#include <algorithm>

namespace {
constexpr u64 floor_bytes = 0x20000000;  // 512 MB
}

u64 msaa_budget_bytes(s64 video_memory_kb) {
    const u64 quarter = video_memory_kb > 0 ? u64(video_memory_kb) * 256 : 0;
    return quarter > floor_bytes ? quarter : floor_bytes;
}

s32 msaa_first_try(s32 request, s32 max_samples, s32 scale, u64 budget_bytes) {
    s32 m = std::min(request, std::max(max_samples, 1));
    const u64 per_sample = u64(scale) * u64(scale) * 2 * 1024 * 1024;
    while (m >= 2 && u64(m) * per_sample > budget_bytes) m = m <= 3 ? 1 : m / 2;
    return m < 2 ? 1 : m;
}

s32 msaa_first_listed(s32 request, u32 listed_counts, s32 scale, u64 budget_bytes) {
    s32 m = request;
    const u64 per_sample = u64(scale) * u64(scale) * 2 * 1024 * 1024;
    auto listed = [&](s32 n) { return (n & (n - 1)) == 0 && (listed_counts & u32(n)) != 0; };
    while (m >= 2 && (!listed(m) || u64(m) * per_sample > budget_bytes)) m = msaa_next_try(m);
    return m < 2 ? 1 : m;
}

s32 msaa_next_try(s32 samples) { return samples <= 3 ? 1 : samples / 2; }
