// Stand-in GPU until the real one lands: it records the port words it is given
// (tests read them) and shows an empty 320 x 240 picture.
#include "devices/gpu_standin.h"

u8 gpu_new_image_flag = 0;
u64 gpu_image_counter = 0;
u32 gpu_packet_tag = 0;
u32 gpu_word_tag = 0;
u32 gpu_ot_position = 0;
GpuStandin gpu_standin;

void gpu_device_reset() {
    gpu_standin = GpuStandin{};
    gpu_new_image_flag = 0;
}

void gpu_gp0_write(CpuContext*, u32 word) { gpu_standin.gp0.push_back(word); }

void gpu_gp1_write(CpuContext*, u32 word) {
    gpu_standin.gp1.push_back(word);
    if ((word >> 24) == 0x05) {
        gpu_standin.display_x = word & 0x3FE;
        gpu_standin.display_y = (word >> 10) & 0x1FF;
        gpu_new_image_flag = 1;
        gpu_image_counter++;
    }
}

u32 gpu_read_data(CpuContext*) { return 0; }
u32 gpu_read_status() { return 0x1C000000; }

void gpu_display_info(GpuDisplayInfo& info) {
    info = GpuDisplayInfo{gpu_standin.vram.data(), gpu_standin.display_x, gpu_standin.display_y, 320, 240, 0, 1};
}

bool gpu_fresh_full_frame(GpuDisplayInfo& info) {
    if (!gpu_standin.fresh_frame) return false;
    info = *gpu_standin.fresh_frame;
    return true;
}

void gpu_vblank_frame() { gpu_standin.vblanks++; }
void gpu_list_start_reset() { gpu_standin.list_resets++; }
void gpu_note_mdec_run() { gpu_standin.mdec_runs++; }
bool gpu_movie_playing() { return false; }
