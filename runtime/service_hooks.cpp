#include "runtime/service_hooks.h"

ServiceHooks service_hooks_inert() {
    return ServiceHooks{
        [](CpuContext*, u32) {},
        [](const std::string&) {},
        [](CpuContext*, u32, std::vector<GpuListWord>&) { return false; },
        [](u32, u32) {},
        [](u32, u32, u32&) { return false; },
        [](u32) { return false; },
        [] {},
        [](s32) {},
        [](CpuContext*) {},
        [] { return false; },
        [](u32) { return u8(0); },
        [](u32, u8) {},
    };
}

ServiceHooks service_hooks = service_hooks_inert();
