// The driver's rectangle operations: a fill sent as a short linked list, and
// the transfers between RAM and video memory, whose odd remainder goes by
// CPU and whose whole 16-word blocks go by DMA channel 2.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008996c, gpu_drv_fill)
MIPS_FN(0x80089b9c, gpu_drv_upload)
MIPS_FN(0x80089dd8, gpu_drv_download)
