#include "replacements/fmv_rate_sniff.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The DefaultDuration element's ID; its size byte and value follow.
constexpr u8 default_duration_id[3] = {0x23, 0xE3, 0x83};
// How far from a CodecID an element may begin: up to this many bytes before
// it, and fewer than this many after.
constexpr size_t search_reach = 256;

std::vector<size_t> element_offsets(const u8* data, size_t size) {
    std::vector<size_t> found;
    for (size_t n = 0; n + 3 <= size; n++) {
        if (std::memcmp(data + n, default_duration_id, 3) == 0) found.push_back(n);
    }
    return found;
}

// The element that begins nearest to k within reach (the earlier on a tie),
// or size when none does.
size_t nearest_element(const std::vector<size_t>& elements, size_t k, size_t size) {
    const size_t lo = k > search_reach ? k - search_reach : 0;
    const size_t hi = k + search_reach;
    auto after = std::lower_bound(elements.begin(), elements.end(), k);
    size_t best = size;
    if (after != elements.begin() && *(after - 1) >= lo) best = *(after - 1);
    if (after != elements.end() && *after < hi && (best == size || *after - k < k - best)) best = *after;
    return best;
}

// Nanoseconds a frame from the element at n, or 0 when it cannot be read.
u64 frame_duration_at(const u8* data, size_t size, size_t n) {
    if (n + 4 >= size) return 0;
    const u8 size_byte = data[n + 3];
    if (size_byte < 0x81 || size_byte > 0x87) return 0;
    const size_t length = size_byte - 0x80;
    if (n + 4 + length > size) return 0;
    u64 d = 0;
    for (size_t i = 0; i < length; i++) d = d << 8 | data[n + 4 + i];
    return d;
}

}  // namespace

double fmv_sniff_frame_rate(const u8* data, size_t size) {
    if (!data || size < 2) return 0;
    const std::vector<size_t> elements = element_offsets(data, size);
    if (elements.empty()) return 0;
    for (size_t k = 0; k + 2 <= size; k++) {
        if (data[k] != 'V' || data[k + 1] != '_') continue;
        const size_t n = nearest_element(elements, k, size);
        if (n == size) continue;
        if (const u64 d = frame_duration_at(data, size, n)) return 1e9 / double(d);
    }
    return 0;
}
