#include "services/frame_services_state.h"

u8 checkpoint_pending = 0;
u64 last_progress_frame = 0;
u64 last_print_frame = 0;
u8 demo_loading = 0;
u32 tracked_boss = 0;
s32 boss_start_health = 0;
s32 boss_prev_health = 0;
u8 boss_checkpoint_taken = 0;
u64 boss_retry_frame = 0;
u8 boss_checkpoint_logged = 0;
u8 card_setup_done = 0;
u8 autosave_waiting = 0;
u64 services_frame = ~u64(0);
u64 last_draw_frame = 0;
