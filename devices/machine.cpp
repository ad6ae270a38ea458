#include "devices/machine.h"

#include "devices/cdrom.h"
#include "devices/dma.h"
#include "devices/dtms_section.h"
#include "devices/gpu.h"
#include "devices/gpu_pass_marks.h"
#include "devices/mdec.h"
#include "devices/spu.h"
#include "runtime/bios_section.h"
#include "runtime/core_section.h"
#include "runtime/device_ports.h"
#include "runtime/events.h"
#include "runtime/gte.h"
#include "runtime/watchdog.h"

std::vector<Component> machine_components = {
    core_component, gte_component, bios_component, gpu_component,
    dtms_component, cd_component,  spu_component,  mdec_component,
};

namespace {

// The devices on the bus's ports and in the event slots, as on the console.
void connect_devices() {
    DevicePorts& p = device_ports;
    p.dma_read = dma_read;
    p.dma_write = dma_write;
    p.cd_read = cd_data_read;
    p.cd_write = cd_write;
    p.gpu_read = gpu_read_data;
    p.gpu_status = gpu_read_status;
    p.gp0_write = gpu_gp0_write;
    p.gp1_write = gpu_gp1_write;
    p.gpu_bios_command = gpu_bios_command;
    p.mdec_read = mdec_read;
    p.mdec_write = mdec_write;
    p.spu_read = spu_read;
    p.spu_write = spu_write;
    p.spu_catch_up = spu_catch_up;
    p.spu_frame = spu_tick;
    p.gpu_vblank = gpu_vblank_frame;
    p.gpu_display = gpu_display_info;
    p.gpu_fresh_frame = gpu_fresh_full_frame;
    p.hook_prim_buffer_mark = hook_prim_buffer_mark;
    p.hook_record_prim_address = hook_record_prim_address;
    p.hook_title_version = hook_title_version;

    event_actions[slot_cd_response] = cd_response_event;
    event_actions[slot_cd_sector] = cd_sector_event;
    event_actions[slot_dma2_done] = [](CpuContext* ctx) { dma_complete(ctx, 2); };
    event_actions[slot_dma3_done] = [](CpuContext* ctx) { dma_complete(ctx, 3); };
    event_actions[slot_dma4_done] = [](CpuContext* ctx) { dma_complete(ctx, 4); };
    event_actions[slot_dma1_done] = [](CpuContext* ctx) { dma_complete(ctx, 1); };

    dma_gp0_sink = gpu_gp0_write;
    cd_audio_sink[cd_target_cd_input] = spu_cd_input_push;
    cd_audio_sink[cd_target_voice_input] = spu_voice_input_push;
    watchdog_publish_devices = cd_status_publish;
}

}  // namespace

void machine_reset(CpuContext* ctx) {
    connect_devices();
    for (const Component& c : machine_components) c.reset(ctx);
}

void machine_sections_serialize(StateStream& s) {
    for (const Component& c : machine_components)
        if (c.tag) c.serialize(s);
}
