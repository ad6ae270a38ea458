#include "devices/gpu_prim_lists.h"

#include "runtime/gte_capture.h"

void gpu_reset_prim_lists(u32 mode) { gte_capture_switch(mode); }
