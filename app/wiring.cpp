#include "app/wiring.h"

#include "frontend/audio_feed.h"
#include "frontend/frontend.h"
#include "frontend/input.h"
#include "frontend/ui/ui_textures.h"
#include "platform/sdl_layer.h"
#include "render/overlay_surface.h"
#include "render/precise_effect_hooks.h"
#include "render/precise_lobj_hooks.h"
#include "render/precise_mesh_draw.h"
#include "render/precise_world_hooks.h"
#include "render/vertex_cache.h"
#include "replacements/fmv.h"
#include "replacements/fmv_video.h"
#include "replacements/game_font.h"
#include "replacements/screens.h"
#include "replacements/texdump.h"
#include "replacements/texreplace.h"
#include "runtime/host.h"
#include "runtime/render_hooks.h"
#include "runtime/replacement_hooks.h"
#include "runtime/reset_after_load.h"
#include "runtime/service_hooks.h"
#include "services/chapters.h"
#include "services/cheats.h"
#include "services/deaths.h"
#include "services/frame_services.h"
#include "services/game_frames.h"
#include "services/ingame_controls.h"
#include "services/left_out_calls.h"
#include "services/level_detect.h"
#include "services/menu_flames.h"
#include "services/rewind.h"
#include "services/sim60.h"
#include "services/sim60_frame_hook.h"
#include "services/state_files.h"
#include "services/subtitles.h"
#include "services/wide_view.h"
#include "services/voice_clips.h"

namespace {

void wire_host() {
    host.end_frame = frontend_end_frame;
    host.pace_frame = frontend_pace_frame;
    host.poll_events = frontend_poll_events;
    host.present_pending = frontend_present_pending;
    host.quit_requested = frontend_quit_requested;
    host.pad_word = input_pad_word;
    host.rumble = input_rumble;
    host.audio_out = audio_feed;
    host.error_box = sdl_show_error_box;
    host.emulated_frame_count = emulated_frame_count;
}

void wire_render() {
    render_hooks = render_hooks_inert();
    render_hooks.vertex_transform = vertex_cache_store_entry;
    render_hooks.vertex = vertex_cache_store;
    render_hooks.vertex_lookup = vertex_cache_lookup;
    render_hooks.precise_world_draw_a = precise_world_draw_hook_a;
    render_hooks.precise_world_draw_b = precise_world_draw_hook_b;
    render_hooks.precise_lobj_hook_1 = precise_lobj_hook_1;
    render_hooks.precise_lobj_hook_2 = precise_lobj_hook_2;
    render_hooks.precise_lobj_hook_3 = precise_lobj_hook_3;
    render_hooks.precise_lobj_hook_4 = precise_lobj_hook_4;
    render_hooks.precise_lobj_hook_5 = precise_lobj_hook_5;
    render_hooks.precise_lobj_hook_6 = precise_lobj_hook_6;
    render_hooks.precise_lobj_hook_7 = precise_lobj_hook_7;
    render_hooks.precise_lobj_hook_8 = precise_lobj_hook_8;
    render_hooks.precise_sprite3d = precise_sprite3d_hook;
    render_hooks.precise_actor_draw_a = precise_actor_draw_hook_a;
    render_hooks.precise_mesh_draw = precise_mesh_draw_hook;
    overlay_renderer_closing = ui_release_textures;
}

void wire_services() {
    service_hooks = service_hooks_inert();
    ServiceHooks& h = service_hooks;
    h.frame_services = frame_services_hook;
    h.game_text = level_from_game_printf;
    h.display_list_packet = menu_flames_relink;
    h.voice_sector = voice_track_sector;
    h.voice_clip_at = voice_clip_from_sector;
    h.call_left_out = frame_rate_call_left_out;
    h.sim60_update_level = sim60_update_level;
    h.sim60_frame_hook = sim60_frame_hook;
    h.request_state_save = request_state_save;
    h.request_state_load = request_state_load;
    h.state_load_pending = state_load_file;
    h.state_slot_exists = state_slot_exists;
    h.state_file_date_text = state_file_date_text;
    h.chapter_list = chapter_list;
    h.rewind_active = rewind_active;
    h.cheat_enabled = cheat_enabled;
    h.cheat_set = cheat_set;
    h.ingame_control_of_action = ingame_control_of_action;
    h.ingame_menu_frame = ingame_menu_frame;
    h.frame_drawer_frame = frame_drawer_frame;
    h.hook_aim_facing = hook_aim_facing;
    h.hook_one_hit_kill = hook_one_hit_kill;
    h.hook_weapon_pickup = hook_weapon_pickup;
    h.hook_widescreen_view_planes = hook_widescreen_view_planes;
    h.death_tracker = death_tracker;
    h.subtitle_tilt = voice_clip_state;
    h.hook_progress_recorded = hook_progress_recorded;
    h.hook_clear_voice_state = hook_clear_voice_state;
}

void wire_replacements() {
    replacement_hooks = replacement_hooks_inert();
    ReplacementHooks& h = replacement_hooks;
    h.sector_read = fmv_on_sector;
    h.movie_playing = fmv_replacement_active;
    h.movie_sound = fmv_audio_sample;
    h.movie_frame_tick = fmv_frame_tick;
    h.movie_picture = fmv_video_frame;
    h.screens_update = screens_update;
    h.screens_upload = screens_track_upload;
    h.screens_copy = screens_track_copy;
    h.screens_draw = screens_note_draw;
    h.screens_still_picture = screens_still_picture;
    h.screens_forget = screens_reset_tracking;
    h.vram_written = texrepl_on_vram_write;
    h.vram_changed = texrepl_on_vram_change;
    h.textures_forget = texrepl_clear;
    h.texrepl_update = texrepl_update;
    h.dump_count_write = texdump_count_vram_write;
    h.texdump_texture = texdump_texture;
    h.font_name = game_font_name;
}

// What a state load strands, reset in this order by every loader.
void wire_reset_after_load() {
    reset_after_load_clear();
    reset_after_load_add(deaths_after_load);
    reset_after_load_add(cheats_after_load);
}

}  // namespace

void app_wire() {
    wire_host();
    wire_render();
    wire_services();
    wire_replacements();
    wire_reset_after_load();
}
