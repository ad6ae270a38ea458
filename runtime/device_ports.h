// The devices as the machine core reaches them: their registers on the bus
// (the DMA controller, the CD-ROM drive, the GPU, the MDEC and the SPU), and
// what the scanline clock asks of them. The bus decodes the console's memory
// map and calls the port that answers an address; the machine
// (devices/machine.h) puts the devices' functions in the table at every reset.
// Until then nothing answers: reads give 0, writes are lost, no picture shows.
#pragma once
#include "runtime/cpu_context.h"
#include "runtime/display_info.h"

struct DevicePorts {
    // The DMA controller's words at 0x1F801080-0x1F8010FF.
    u32 (*dma_read)(u32 addr);
    void (*dma_write)(CpuContext* ctx, u32 addr, u32 value);
    // The drive's four byte-wide registers.
    u8 (*cd_read)(CpuContext* ctx, u32 reg);
    void (*cd_write)(CpuContext* ctx, u32 reg, u32 value);
    // GPUREAD and GPUSTAT; GP0 and GP1 as CPU stores reach them (tests put
    // recorders here to see the exact word streams a routine sends).
    u32 (*gpu_read)(CpuContext* ctx);
    u32 (*gpu_status)();
    void (*gp0_write)(CpuContext* ctx, u32 word);
    void (*gp1_write)(CpuContext* ctx, u32 word);
    // BIOS A0h 49h: a command word straight to the GPU, after a reset of its
    // command buffer; never through the bus.
    void (*gpu_bios_command)(CpuContext* ctx, u32 word);
    // The MDEC's data (sel 0) and status/control (sel 4) words.
    u32 (*mdec_read)(u32 sel);
    void (*mdec_write)(u32 sel, u32 value);
    // The SPU's halfword registers at 0x1F801C00-0x1F801FFF.
    u16 (*spu_read)(u32 addr);
    void (*spu_write)(CpuContext* ctx, u32 addr, u32 value);
    // The clock: the SPU catches up at every scanline and hands the frame's
    // samples over at the vertical blank, where the GPU does its frame's work.
    void (*spu_catch_up)();
    void (*spu_frame)(CpuContext* ctx);
    void (*gpu_vblank)();
    // The displayed picture; a full frame waiting in the drawing area (false
    // when there is none).
    void (*gpu_display)(GpuDisplayInfo& info);
    bool (*gpu_fresh_frame)(GpuDisplayInfo& info);

    // Hooks in the game's drawing routines that tell the GPU which routine
    // made its primitives. At the entry of six passes, with the site index:
    // 0 hud_draw (0x8006d91c), 1 overlay_screens_draw (0x80016884), 2
    // overlay_text_pass (0x8001b8bc), 3 overlay_prim_pass (0x8001c004), 4
    // boss_bar_draw (0x8006d3c0), 5 lobj_draw_3d (0x8003736c); ra as at entry.
    void (*hook_prim_buffer_mark)(CpuContext* ctx, u32 site);
    // Inside draw_string (0x8001aa28), where s1 holds the primitive the
    // string itself is building.
    void (*hook_record_prim_address)(CpuContext* ctx);
    // Replace-style, at the entry of the text routines: 0 draw_string
    // (0x8001aa28), 1 sprite_quad_new (0x8006d028), 2 sprite_quad_place_wide
    // (0x8006d0d4). 1 when the hook ran the routine itself; 0 when the routine
    // is to run its own body (re-entered from the hook's own call).
    s32 (*hook_title_version)(CpuContext* ctx, u32 routine);
};

extern DevicePorts device_ports;

// No device on any port.
DevicePorts device_ports_inert();
