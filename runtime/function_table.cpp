#include "runtime/function_table.h"

u32 fnv1a32(const u8* data, size_t size) {
    u32 h = 0x811C9DC5u;
    for (size_t i = 0; i < size; i++) {
        h ^= data[i];
        h *= 0x01000193u;
    }
    return h;
}
