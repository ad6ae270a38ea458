// The CD-ROM drive as the rest of the machine sees it.
#pragma once
#include <string>

#include "runtime/cpu_context.h"

u8 cd_data_read(CpuContext* ctx, u32 reg);
void cd_write(CpuContext* ctx, u32 reg, u32 value);
u32 cd_dma_read();
void cd_response_event(CpuContext* ctx);
void cd_sector_event(CpuContext* ctx);
// Refills the SPU's CD and voice inputs from the voice-clip streams; once per
// frame, from the SPU's vertical-blank work.
void voice_streams_pump();
// The drive's state in one line, as last published by the main thread.
std::string cd_status_text();
