#include "services/frame_services_state.h"

u8 checkpoint_pending = 0;
u32 tracked_boss = 0;
u8 boss_checkpoint_taken = 0;
u64 last_draw_frame = 0;
