#include "runtime/host.h"

HostInterface host_inert() {
    return HostInterface{
        [](const GpuDisplayInfo&) {},
        [] {},
        [] {},
        [] {},
        [] { return false; },
        [](int, bool) { return u64(0xFFFF); },
        [](int, u8, u8) {},
        [](const s16*, u32) {},
        [](const char*, const char*) {},
        [] { return u64(0); },
    };
}

HostInterface host = host_inert();
