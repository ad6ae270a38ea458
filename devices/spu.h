// The SPU as the rest of the machine sees it: its registers, DMA channel 4,
// the per-scanline and per-frame calls, the two audio inputs of the CD-ROM
// drive and the save-state section.
#pragma once
#include "runtime/component.h"

// Zeroes sound RAM, the registers and the voices and empties the inputs and the output.
void spu_reset();
u16 spu_read(u32 addr);
void spu_write(CpuContext* ctx, u32 addr, u32 value);
u32 spu_dma_read();
void spu_dma_write(u32 word);
// `words` words of main RAM from byte offset `ram_offset` on (wrapping at its
// end), exactly as that many spu_dma_write calls with them.
void spu_dma_write_from_ram(u32 ram_offset, u32 words);
// Produces output up to the current cycle; called at every scanline.
void spu_catch_up();
// Per-frame work at the vertical blank: pumps the drive's voice streams and
// hands the frame's samples to the audio feed.
void spu_tick(CpuContext* ctx);

// Interleaved 16-bit stereo frames at their source rate (44,100, 37,800 or
// 18,900 Hz), resampled to 44,100 Hz and queued (at most one second) for the mix.
void spu_cd_input_push(const s16* frames, s32 count, u32 rate);
void spu_voice_input_push(const s16* frames, s32 count, u32 rate);
// Stereo frames waiting in each input.
u32 spu_cd_input_frames();
u32 spu_voice_input_frames();

// The 'SPU ' section of a save state, in either direction.
void spu_serialize_chunk(StateStream& s);

// Sound RAM, the SPU's registers and voices, and its two sound inputs.
extern const Component spu_component;
