// Transfers started now, past the command queue: upload, download, video
// memory copy and a drawing list, each after channel 2 and the GPU are idle.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008ab20, gpu_upload_now)
MIPS_FN(0x8008ac0c, gpu_download_now)
MIPS_FN(0x8008acf8, gpu_vram_copy_now)
MIPS_FN(0x8008ae3c, gpu_draw_list_now)
MIPS_FN(0x8008af38, gpu_now_done)
