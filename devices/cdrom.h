// The CD-ROM drive as the rest of the machine sees it: four byte-wide
// registers, DMA channel 3, event slots 1 (responses) and 2 (sectors), its
// sound into the SPU's two inputs, the voice-clip streams and the 'CDDR'
// save-state section.
#pragma once
#include <string>

#include "runtime/component.h"

u8 cd_data_read(CpuContext* ctx, u32 reg);
void cd_write(CpuContext* ctx, u32 reg, u32 value);
// The next four data FIFO bytes as one little-endian word.
u32 cd_dma_read();
void cd_response_event(CpuContext* ctx);
void cd_sector_event(CpuContext* ctx);

// Decodes one raw XA-ADPCM sector with the drive's history and hands its frames,
// through the mute flag and the volume matrix, to one of the SPU's inputs.
enum CdAudioTarget : int { cd_target_cd_input = 0, cd_target_voice_input = 1 };
void xa_decode_sector(const u8* raw, CdAudioTarget target);
// Where the drive's sound goes, per target: the SPU's inputs, or recorders in
// tests and tools. Interleaved 16-bit stereo frames at their source rate.
using CdAudioSink = void (*)(const s16* frames, s32 count, u32 rate);
extern CdAudioSink cd_audio_sink[2];

// Starts a voice clip beside the drive (into the voice input): false, and
// nothing changed, while a voice stream plays or the voice input holds sound.
bool voice_clip_start(u32 start_sector, u32 end_sector, u32 channel);
bool voice_clip_busy();
// Refills the SPU's CD and voice inputs from the voice-clip streams; once per
// frame, from the SPU's vertical-blank work.
void voice_streams_pump();

// The drive's state in one line, formatted now: main thread only.
std::string cd_status_line();
// Main thread: stores cd_status_line() for other threads.
void cd_status_publish();
// The line as last published by the main thread; any thread.
std::string cd_status_text();

// The 'CDDR' section of a save state, in either direction. A section that is
// cut short or impossible clears the stream's ok flag and leaves the drive as
// it was.
void cd_serialize_chunk(StateStream& s);

// Faults a test puts on the drive, all off by default and at every reset: per
// command number, the command taken without any answer or answered with an
// error; interrupt causes that acknowledges never clear; and a data request
// that never fills the data FIFO.
enum CdCommandFault : u8 { cd_fault_none = 0, cd_fault_swallow = 1, cd_fault_error = 2 };
struct CdFaults {
    u8 command[256] = {};
    bool cause_stuck = false;
    bool data_withheld = false;
};
extern CdFaults cd_faults;

// The drive's whole state, voice streams included.
extern const Component cd_component;
