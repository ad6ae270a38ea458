#include "runtime/machine_reset.h"

#include "devices/gpu.h"
#include "devices/mdec.h"
#include "devices/spu.h"
#include "runtime/bios.h"
#include "runtime/dma.h"
#include "runtime/events.h"
#include "runtime/sio.h"
#include "runtime/timers.h"

void machine_reset(CpuContext* ctx) {
    events_reset(ctx);
    dma_reset();
    timers_reset();
    gpu_device_reset();
    spu_reset();
    mdec_reset();
    sio_reset();
    bios_init(ctx);
}
