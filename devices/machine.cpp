#include "devices/machine.h"

#include "devices/cdrom.h"
#include "devices/gpu.h"
#include "devices/mdec.h"
#include "devices/spu.h"
#include "runtime/bios_section.h"
#include "runtime/core_section.h"
#include "runtime/dtms_section.h"
#include "runtime/gte.h"

std::vector<Component> machine_components = {
    core_component, gte_component, bios_component, gpu_component,
    dtms_component, cd_component,  spu_component,  mdec_component,
};

void machine_reset(CpuContext* ctx) {
    for (const Component& c : machine_components) c.reset(ctx);
}

void machine_sections_serialize(StateStream& s) {
    for (const Component& c : machine_components)
        if (c.tag) c.serialize(s);
}
