// The DMA controller: seven channels between RAM and the MDEC, GPU, CD-ROM and
// SPU, and the ordering-table clear. A transfer runs whole when its control
// register is started; only its completion waits for an event slot.
#pragma once
#include "runtime/cpu_context.h"

enum DmaChannelId : int {
    dma_mdec_in = 0,
    dma_mdec_out = 1,
    dma_gpu = 2,
    dma_cdrom = 3,
    dma_spu = 4,
    dma_none = 5,
    dma_otc = 6,
    dma_channel_count = 7,
};

struct DmaChannel {
    u32 madr;  // base address & 0x00FFFFFF
    u32 bcr;   // bits 0-15 block size or word count, bits 16-31 block count
    u32 chcr;  // bit 0 from RAM, bit 1 backwards, bits 9-10 sync mode, bit 24 busy, bit 28 trigger
};
static_assert(sizeof(DmaChannel) == 12);

struct DmaState {
    DmaChannel ch[dma_channel_count];
    u32 dpcr;  // channel n enabled by bit 3 + 4n
    u32 dicr;  // bit 15 force, 16-22 enables, 23 master enable, 24-30 flags, 31 master flag
    u8 ch1_waiting;  // the MDEC output channel waits for channel 0 to complete
};
extern DmaState dma;

// The GP0 port that channel 2 feeds: the GPU's, or a recorder in tests and
// benchmarks that want the transfer without the GPU's work.
extern void (*dma_gp0_sink)(CpuContext* ctx, u32 word);

void dma_reset();
u32 dma_read(u32 addr);
void dma_write(CpuContext* ctx, u32 addr, u32 value);
// Completion of a channel's transfer, run by its event slot.
void dma_complete(CpuContext* ctx, int channel);
// Walks a GPU linked list from addr, feeding its packets to GP0; returns the
// number of words handled.
u32 dma_gpu_list(CpuContext* ctx, u32 addr);
