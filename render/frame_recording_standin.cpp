// Stand-in until frame recording lands: nothing is recorded.
#include "render/frame_recording.h"

void hwr_record_fill(s32, s32, s32, s32, u16) {}
void hwr_record_vram_write(s32, s32, s32, s32) {}
void hwr_record_list_start() {}
