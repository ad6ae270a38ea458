#include "services/rewind_delta.h"

#include <algorithm>
#include <cstring>

namespace {

void put_u32(std::vector<u8>& out, u32 v) {
    u8 b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
}

u32 get_u32(const u8* p) {
    u32 v;
    std::memcpy(&v, p, 4);
    return v;
}

bool equal8(const u8* a, const u8* b) {
    u64 x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    return x == y;
}

// True when all 8 bytes at a and b differ: no zero byte in their XOR.
bool differ8(const u8* a, const u8* b) {
    u64 x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    const u64 v = x ^ y;
    return ((v - 0x0101010101010101ull) & ~v & 0x8080808080808080ull) == 0;
}

}  // namespace

void rewind_delta_build(const std::vector<u8>& older, const std::vector<u8>& newer, std::vector<u8>& delta) {
    delta.clear();
    put_u32(delta, u32(older.size()));
    const u8* o = older.data();
    const u8* n = newer.data();
    const size_t common = std::min(older.size(), newer.size());
    size_t p = 0;  // the end of the previous run
    while (true) {
        size_t i = p;
        // Long equal stretches go by in blocks (the library's comparison),
        // then 8 bytes at a time.
        constexpr size_t block = 256;
        while (i + block <= common && std::memcmp(o + i, n + i, block) == 0) i += block;
        while (i + 8 <= common && equal8(o + i, n + i)) i += 8;
        while (i < common && o[i] == n[i]) i++;
        if (i >= common) break;
        // A run goes on until 8 equal bytes in a row (or the common end); the
        // equal bytes at its end are not part of it.
        const size_t start = i;
        size_t equal = 0;
        while (i < common && equal < 8) {
            // 8 bytes that all differ end no run and leave no equal bytes.
            if (i + 8 <= common && differ8(o + i, n + i)) {
                equal = 0;
                i += 8;
                continue;
            }
            equal = o[i] == n[i] ? equal + 1 : 0;
            i++;
        }
        const size_t end = i - equal;
        put_u32(delta, u32(start - p));
        put_u32(delta, u32(end - start));
        const size_t at = delta.size();
        delta.resize(at + (end - start));
        u8* d = delta.data() + at;
        for (size_t k = start; k < end; k++) *d++ = o[k] ^ n[k];
        p = end;
    }
    if (older.size() > common) {
        put_u32(delta, u32(common - p));
        put_u32(delta, u32(older.size() - common));
        delta.insert(delta.end(), older.begin() + std::ptrdiff_t(common), older.end());
    }
}

bool rewind_delta_apply(std::vector<u8>& state, const std::vector<u8>& delta) {
    if (delta.size() < 4) return false;
    const size_t length = get_u32(delta.data());
    state.resize(length);
    size_t at = 4;  // in the delta
    size_t p = 0;   // in the state
    while (delta.size() - at >= 8) {
        const size_t skip = get_u32(delta.data() + at);
        const size_t count = get_u32(delta.data() + at + 4);
        at += 8;
        if (skip > length - p || count > length - p - skip || count > delta.size() - at) return false;
        p += skip;
        u8* s = state.data() + p;
        const u8* d = delta.data() + at;
        for (size_t k = 0; k < count; k++) s[k] ^= d[k];
        p += count;
        at += count;
    }
    return at == delta.size();
}
