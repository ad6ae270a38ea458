// The perspective division of the GTE: H / SZ3 by the unit's unsigned
// Newton-Raphson reciprocal, 0x1FFFF with the divide-overflow flag when the
// quotient would not fit. Inline: the projection runs it for every vertex.
#pragma once
#include <array>
#include <bit>

#include "runtime/types.h"

namespace gte_detail {
// Entry i: the reciprocal seed for divisors 0x8000 + i * 0x80.
constexpr std::array<u8, 257> make_reciprocal_table() {
    std::array<u8, 257> t{};
    for (int i = 0; i <= 256; i++) {
        int v = (0x40000 / (i + 0x100) + 1) / 2 - 0x101;
        t[size_t(i)] = u8(v < 0 ? 0 : v);
    }
    return t;
}
inline constexpr std::array<u8, 257> reciprocal_table = make_reciprocal_table();
}  // namespace gte_detail

// Returns the 1.16 quotient; sets *overflow when H >= 2 * SZ3.
inline u32 gte_divide(u16 h, u16 sz3, bool* overflow) {
    if (h >= u32(sz3) * 2) {
        *overflow = true;
        return 0x1FFFF;
    }
    *overflow = false;
    int z = std::countl_zero(sz3);  // sz3 > 0 here
    u64 n = u64(h) << z;
    u64 d = u64(sz3) << z;
    u64 u = gte_detail::reciprocal_table[(d - 0x7FC0) >> 7] + 0x101;
    d = (0x2000080 - d * u) >> 8;
    d = (0x80 + d * u) >> 8;
    u64 q = (n * d + 0x8000) >> 16;
    return q > 0x1FFFF ? 0x1FFFF : u32(q);
}
