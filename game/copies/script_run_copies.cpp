// The script interpreter's entry copies: every case label of the opcode switch
// is a native that continues the run in progress from that label, on the
// registers and frame the run keeps; the code is script_run's one body.
#include "game/copies/script_run_copies.h"

#include "game/script/script_run.h"

MIPS_ENTRY_COPIES(script_run_LABELS)

void script_op_model_sets_load(CpuContext* ctx) { script_run_body(ctx, script_op_model_sets_load_addr); }
void script_op_model_set_select(CpuContext* ctx) { script_run_body(ctx, script_op_model_set_select_addr); }
void script_op_world_box_visibility(CpuContext* ctx) { script_run_body(ctx, script_op_world_box_visibility_addr); }
void script_op_ot_effect_on(CpuContext* ctx) { script_run_body(ctx, script_op_ot_effect_on_addr); }
void script_op_ot_effect_off(CpuContext* ctx) { script_run_body(ctx, script_op_ot_effect_off_addr); }
void script_op_obj_create(CpuContext* ctx) { script_run_body(ctx, script_op_obj_create_addr); }
void script_op_obj_show(CpuContext* ctx) { script_run_body(ctx, script_op_obj_show_addr); }
void script_op_obj_hide(CpuContext* ctx) { script_run_body(ctx, script_op_obj_hide_addr); }
void script_op_draw_distance(CpuContext* ctx) { script_run_body(ctx, script_op_draw_distance_addr); }
void script_op_sound_play(CpuContext* ctx) { script_run_body(ctx, script_op_sound_play_addr); }
void script_op_voices_key_off(CpuContext* ctx) { script_run_body(ctx, script_op_voices_key_off_addr); }
void script_op_sound_value_set(CpuContext* ctx) { script_run_body(ctx, script_op_sound_value_set_addr); }
void script_op_music_resume(CpuContext* ctx) { script_run_body(ctx, script_op_music_resume_addr); }
void script_op_music_pause(CpuContext* ctx) { script_run_body(ctx, script_op_music_pause_addr); }
void script_op_reverb_set(CpuContext* ctx) { script_run_body(ctx, script_op_reverb_set_addr); }
void script_op_level_finish(CpuContext* ctx) { script_run_body(ctx, script_op_level_finish_addr); }
void script_case_set_control_lock(CpuContext* ctx) { script_run_body(ctx, script_case_set_control_lock_addr); }
void script_case_player_weapon_call(CpuContext* ctx) { script_run_body(ctx, script_case_player_weapon_call_addr); }
void script_case_player_kill(CpuContext* ctx) { script_run_body(ctx, script_case_player_kill_addr); }
void script_case_if_activation_count(CpuContext* ctx) { script_run_body(ctx, script_case_if_activation_count_addr); }
void script_case_repeat_count_init(CpuContext* ctx) { script_run_body(ctx, script_case_repeat_count_init_addr); }
void script_case_entry_list_activate(CpuContext* ctx) { script_run_body(ctx, script_case_entry_list_activate_addr); }
void script_case_entry_list_sleep_wake(CpuContext* ctx) { script_run_body(ctx, script_case_entry_list_sleep_wake_addr); }
void script_case_entry_list_signal(CpuContext* ctx) { script_run_body(ctx, script_case_entry_list_signal_addr); }
void script_case_entry_list_flag_models(CpuContext* ctx) { script_run_body(ctx, script_case_entry_list_flag_models_addr); }
void script_case_entry_list_remove(CpuContext* ctx) { script_run_body(ctx, script_case_entry_list_remove_addr); }
void script_case_entry_list_destroy(CpuContext* ctx) { script_run_body(ctx, script_case_entry_list_destroy_addr); }
void script_loop_continue(CpuContext* ctx) { script_run_body(ctx, script_loop_continue_addr); }
void script_case_set_wake_radius(CpuContext* ctx) { script_run_body(ctx, script_case_set_wake_radius_addr); }
void script_case_set_sort_bias_a(CpuContext* ctx) { script_run_body(ctx, script_case_set_sort_bias_a_addr); }
void script_case_set_sort_bias_b(CpuContext* ctx) { script_run_body(ctx, script_case_set_sort_bias_b_addr); }
void script_case_camera_subject2_reset(CpuContext* ctx) { script_run_body(ctx, script_case_camera_subject2_reset_addr); }
void script_case_camera_obj_param_set(CpuContext* ctx) { script_run_body(ctx, script_case_camera_obj_param_set_addr); }
void script_case_camera_angle_offset_set(CpuContext* ctx) { script_run_body(ctx, script_case_camera_angle_offset_set_addr); }
void script_case_camera_follow_gain_set(CpuContext* ctx) { script_run_body(ctx, script_case_camera_follow_gain_set_addr); }
void script_case_camera_angle_set(CpuContext* ctx) { script_run_body(ctx, script_case_camera_angle_set_addr); }
void script_case_camera_param1_set(CpuContext* ctx) { script_run_body(ctx, script_case_camera_param1_set_addr); }
void script_case_camera_param2_set(CpuContext* ctx) { script_run_body(ctx, script_case_camera_param2_set_addr); }
void script_case_camera_param3_set(CpuContext* ctx) { script_run_body(ctx, script_case_camera_param3_set_addr); }
void script_case_camera_param4_set(CpuContext* ctx) { script_run_body(ctx, script_case_camera_param4_set_addr); }
void script_case_camera_param5_set(CpuContext* ctx) { script_run_body(ctx, script_case_camera_param5_set_addr); }
void script_case_camera_value1_set(CpuContext* ctx) { script_run_body(ctx, script_case_camera_value1_set_addr); }
void script_case_camera_value2_set(CpuContext* ctx) { script_run_body(ctx, script_case_camera_value2_set_addr); }
