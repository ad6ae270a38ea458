#include "runtime/device_ports.h"

DevicePorts device_ports_inert() {
    return DevicePorts{
        [](u32) { return 0u; },
        [](CpuContext*, u32, u32) {},
        [](CpuContext*, u32) { return u8(0); },
        [](CpuContext*, u32, u32) {},
        [](CpuContext*) { return 0u; },
        [] { return 0u; },
        [](CpuContext*, u32) {},
        [](CpuContext*, u32) {},
        [](CpuContext*, u32) {},
        [](u32) { return 0u; },
        [](u32, u32) {},
        [](u32) { return u16(0); },
        [](CpuContext*, u32, u32) {},
        [] {},
        [](CpuContext*) {},
        [] {},
        [](GpuDisplayInfo& info) { info = GpuDisplayInfo{}; },
        [](GpuDisplayInfo&) { return false; },
        [](CpuContext*, u32) {},
        [](CpuContext*) {},
        [](CpuContext*, u32) { return s32(0); },
    };
}

DevicePorts device_ports = device_ports_inert();
