// The I/O register addresses the stream ring's data words hold, as the game's
// data sets them, for tests, benchmarks and fuzzing harnesses of the ring.
#pragma once
#include "game/stream/stream_ring.h"
#include "runtime/memory.h"

inline void stream_registers_put() {
    const u32 regs[][2] = {
        {stream::index_reg_ptr, 0x1f801800},     {stream::data_reg_ptr, 0x1f801802},
        {stream::reg3_ptr, 0x1f801803},          {stream::delay_reg_ptr, 0x1f801018},
        {stream::com_delay_ptr, 0x1f801020},     {stream::dma_control_ptr, 0x1f8010f0},
        {stream::dma_interrupt_ptr, 0x1f8010f4}, {stream::defer_channel_ptr, 0x1f801098},
        {stream::dma3_channel_ptr, 0x1f8010b8},
    };
    for (const auto& r : regs) ram_write32(r[0], r[1]);
}
