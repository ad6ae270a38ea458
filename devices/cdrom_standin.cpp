// Stand-in drive until the real one lands: an empty drive that records register
// writes and answers reads from a queue tests fill, else with 0.
#include "devices/cdrom_standin.h"

CdromStandin cdrom_standin;

u8 cd_data_read(CpuContext*, u32) {
    if (cdrom_standin.data.empty()) return 0;
    u8 b = cdrom_standin.data.front();
    cdrom_standin.data.pop_front();
    return b;
}
void cd_write(CpuContext*, u32 reg, u32 value) { cdrom_standin.writes.emplace_back(reg, value); }
u32 cd_dma_read() { return 0; }
void cd_response_event(CpuContext*) {}
void cd_sector_event(CpuContext*) {}
std::string cd_status_text() { return "no drive"; }
void voice_streams_pump() {}
