#include "devices/gpu_widescreen.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "devices/gpu.h"
#include "devices/gpu_pass_marks.h"
#include "devices/gpu_state.h"
#include "runtime/replacement_hooks.h"
#include "runtime/settings.h"

namespace {

// Squeezed x of each raw vertex word of a light-pass primitive in this display list.
std::unordered_map<u64, float> squeeze_cache;

u64 squeeze_key(u32 raw) {
    return (u64(raw) << 32) | (u64(u32(gpu.draw.offset_x) & 0xFFFF) << 16) | u64(u32(gpu.draw.offset_y) & 0xFFFF);
}

}  // namespace

bool gpu_light_pass_packet(u32 packet) {
    const u32* m = gpu_pass_marks.mark;
    return m[5] != 0 && packet >= m[5] && packet < (m[0] ? m[0] : pass_not_reached);
}

float gpu_widescreen_centre(float min_x, float max_x, float& centre) {
    const float factor = settings_applied.aspect_factor;
    const u32 p = gpu_packet_tag;
    if (factor == 1.0f || p == 0 || replacement_hooks.screens_still_picture(gpu.draw.area_y1)) return 1.0f;
    if (gpu_light_pass_packet(p)) {
        centre = (min_x + max_x) / 2;
        return factor;
    }
    const u32* m = gpu_pass_marks.mark;
    if (!gpu_in_text_range(p) && (p < m[0] || p >= m[3])) return 1.0f;
    const float left = float(gpu.draw.area_x1), right = float(gpu.draw.area_x2 + 1), width = right - left;
    if (max_x - min_x >= 0.9f * width) return 1.0f;
    const bool anchored = m[0] <= p && p < m[1] && p < m[4];
    const float mid = (left + right) / 2;
    centre = mid;
    if (!anchored) return factor;
    const float c = (min_x + max_x) / 2, third = width / 3;
    const float reach = std::min(factor / 0.75f, 1.0f) * width / 2;
    if (c < left + third) centre = (mid - reach - left * factor) / (1 - factor);
    else if (c > right - third) centre = (mid + reach - right * factor) / (1 - factor);
    return factor;
}

void gpu_squeeze_cache_apply(float* x, const float* y, const u32* raw, const u8* precise, int count) {
    const float f = settings_applied.aspect_factor;
    if (f == 1.0f) return;
    float centre = 0;
    bool found = false;
    for (int i = 0; i < count && !found; i++) {
        if (precise[i]) continue;
        auto it = squeeze_cache.find(squeeze_key(raw[i]));
        if (it == squeeze_cache.end()) continue;
        centre = (it->second - f * x[i]) / (1 - f);
        found = true;
    }
    if (!found) {
        float sum_all = 0, sum_precise = 0;
        int precise_count = 0;
        for (int i = 0; i < count; i++) {
            sum_all += x[i];
            if (precise[i]) {
                sum_precise += x[i];
                precise_count++;
            }
        }
        centre = precise_count ? sum_precise / float(precise_count) : sum_all / float(count);
        if (count == 4 && precise_count == 0) {
            // Where the diagonals V0->V2 and V1->V3 meet below the quad (sides
            // converging towards a vanishing point), that point is the centre.
            const float d1x = x[2] - x[0], d1y = y[2] - y[0], d2x = x[3] - x[1], d2y = y[3] - y[1];
            const float denom = d1x * d2y - d1y * d2x;
            if (std::fabs(denom) > 0.001f) {
                const float s = ((x[1] - x[0]) * d2y - (y[1] - y[0]) * d2x) / denom;
                if (s > 1 && s < 16) centre = x[0] + s * d1x;
            }
        }
    }
    for (int i = 0; i < count; i++) {
        if (precise[i]) continue;
        const u64 key = squeeze_key(raw[i]);
        auto it = squeeze_cache.find(key);
        const float squeezed = it != squeeze_cache.end() ? it->second : (x[i] - centre) * f + centre;
        squeeze_cache[key] = squeezed;
        x[i] = squeezed;
    }
}

void gpu_squeeze_cache_clear() { squeeze_cache.clear(); }
size_t gpu_squeeze_cache_size() { return squeeze_cache.size(); }
