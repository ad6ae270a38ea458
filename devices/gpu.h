// The GPU as the rest of the machine sees it: its two ports, the status word,
// the displayed picture, its per-frame work and its save-state section.
#pragma once
#include "runtime/component.h"
#include "runtime/display_info.h"

// Counts display-start commands outside speculative runs.
extern u64 gpu_image_counter;

// Published by the DMA controller while it walks a GPU linked list, for the
// precise-geometry lookups: the RAM offset of the current packet header, the
// RAM offset of the word being fed, and the ordering-table position; 0 otherwise.
extern u32 gpu_packet_tag;
extern u32 gpu_word_tag;
extern u32 gpu_ot_position;

void gpu_device_reset();
void gpu_gp0_write(CpuContext* ctx, u32 word);
void gpu_gp1_write(CpuContext* ctx, u32 word);
// BIOS A0h 49h: resets the command buffer, then writes the word to GP0.
void gpu_bios_command(CpuContext* ctx, u32 word);
u32 gpu_read_data(CpuContext* ctx);
u32 gpu_read_status();
void gpu_display_info(GpuDisplayInfo& info);
bool gpu_fresh_full_frame(GpuDisplayInfo& info);
void gpu_vblank_frame();
void gpu_list_start_reset();
// The MDEC decoded something: a movie may be playing.
void gpu_note_mdec_run();
bool gpu_movie_playing();

// Set by the rewind ring around its captures and restores: a capture stores
// the software VRAM as it is, a restore tells the renderers only what changed.
extern u8 rewind_serializing;
// The 'GPU ' section: video memory and the registers.
void gpu_serialize_chunk(StateStream& s);
// The registers alone (everything in the section but the tag and VRAM).
void gpu_serialize_registers(StateStream& s);

// Video memory and the GPU's registers.
extern const Component gpu_component;
