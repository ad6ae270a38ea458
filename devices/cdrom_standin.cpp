// Stand-in drive until the real one lands: an empty drive that answers reads with 0.
#include "devices/cdrom.h"

u8 cd_data_read(CpuContext*, u32) { return 0; }
void cd_write(CpuContext*, u32, u32) {}
u32 cd_dma_read() { return 0; }
void cd_response_event(CpuContext*) {}
void cd_sector_event(CpuContext*) {}
std::string cd_status_text() { return "no drive"; }
