#include "runtime/memory.h"

alignas(64) u8 ram[ram_size];
alignas(64) u8 scratchpad[scratch_size];
alignas(64) VertexShadow ram_shadow[ram_size / 4];
alignas(64) VertexShadow scratch_shadow[scratch_size / 4];
alignas(64) VertexShadow reg_shadow[32];
u32 slow_path_flags = 0;

void memory_reset() {
    std::memset(ram, 0, sizeof ram);
    std::memset(scratchpad, 0, sizeof scratchpad);
    std::memset(ram_shadow, 0, sizeof ram_shadow);
    std::memset(scratch_shadow, 0, sizeof scratch_shadow);
    std::memset(reg_shadow, 0, sizeof reg_shadow);
    slow_path_flags = 0;
}
