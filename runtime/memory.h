// Emulated main RAM, the scratchpad, their vertex shadows and the slow-path flag.
#pragma once
#include <cstring>

#include "runtime/types.h"

constexpr u32 ram_size = 0x200000;        // 2 MB, mirrored through 8 MB
constexpr u32 ram_mask = 0x1FFFFF;
constexpr u32 scratch_size = 0x400;       // 1 KB at 0x1F800000
constexpr u32 scratch_mask = 0x3FF;

// A 16-byte record beside every RAM word, scratchpad word and general register:
// the unrounded screen position (w > 0) or texture coordinates (w == -1) that
// the integer word `raw` was made from. Trusted only while the word still
// equals `raw`.
struct VertexShadow {
    u32 raw;
    float x;
    float y;
    float w;
};
static_assert(sizeof(VertexShadow) == 16);

extern u8 ram[ram_size];
extern u8 scratchpad[scratch_size];
extern VertexShadow ram_shadow[ram_size / 4];
extern VertexShadow scratch_shadow[scratch_size / 4];
extern VertexShadow reg_shadow[32];

// Bit 0: data cache isolated (stores are dropped). Bit 1: the rollback journal
// records RAM stores. While non-zero every translated store goes to bus_write.
enum SlowPathBits : u32 { slow_cache_isolated = 1, slow_journal = 2 };
extern u32 slow_path_flags;

inline bool is_ram_address(u32 addr) { return (addr & 0x1F800000) == 0; }
inline bool is_scratch_address(u32 addr) { return (addr & 0x1FFFFC00) == 0x1F800000; }

inline VertexShadow& ram_word_shadow(u32 addr) { return ram_shadow[(addr & ram_mask) >> 2]; }
inline VertexShadow& scratch_word_shadow(u32 addr) { return scratch_shadow[(addr & scratch_mask) >> 2]; }

// Host-side access to RAM by MIPS address (mirrors folded). Accesses that
// would run past the end of RAM wrap to its start byte by byte.
inline u32 ram_read32(u32 addr) {
    u32 off = addr & ram_mask;
    u32 v;
    if (CVX_LIKELY(off <= ram_size - 4)) {
        std::memcpy(&v, ram + off, 4);
    } else {
        v = 0;
        for (u32 i = 0; i < 4; i++) v |= u32(ram[(off + i) & ram_mask]) << (8 * i);
    }
    return v;
}
inline u16 ram_read16(u32 addr) {
    u32 off = addr & ram_mask;
    return u16(ram[off] | (ram[(off + 1) & ram_mask] << 8));
}
inline u8 ram_read8(u32 addr) { return ram[addr & ram_mask]; }
inline void ram_write32(u32 addr, u32 v) {
    u32 off = addr & ram_mask;
    if (CVX_LIKELY(off <= ram_size - 4)) {
        std::memcpy(ram + off, &v, 4);
    } else {
        for (u32 i = 0; i < 4; i++) ram[(off + i) & ram_mask] = u8(v >> (8 * i));
    }
}
inline void ram_write16(u32 addr, u16 v) {
    u32 off = addr & ram_mask;
    ram[off] = u8(v);
    ram[(off + 1) & ram_mask] = u8(v >> 8);
}
inline void ram_write8(u32 addr, u8 v) { ram[addr & ram_mask] = v; }

// Clears RAM, scratchpad, all shadows and the slow-path flag.
void memory_reset();
