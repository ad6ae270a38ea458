// Every entry of the sequencer library's voice layer and of the game's bank
// and effect code is in the function table at its address.
#include <gtest/gtest.h>

#include "game/sound/root_counter.h"
#include "game/sound/seq_event_handlers.h"
#include "game/sound/seq_events.h"
#include "game/sound/seq_lookup.h"
#include "game/sound/seq_notes.h"
#include "game/sound/music_load.h"
#include "game/sound/seq_open.h"
#include "game/sound/seq_setup.h"
#include "game/sound/seq_tick_drivers.h"
#include "game/sound/sound_system.h"
#include "game/sound/seq_playback.h"
#include "game/sound/seq_tick.h"
#include "game/sound/seq_reset.h"
#include "game/sound/seq_voice_bend.h"
#include "game/sound/seq_voice_choose.h"
#include "game/sound/seq_voice_entries.h"
#include "game/sound/seq_voice_start.h"
#include "game/sound/seq_voices_tick.h"
#include "game/sound/seq_volume.h"
#include "game/sound/sound_bank.h"
#include "game/sound/sound_effects.h"
#include "runtime/dispatch.h"
#include "runtime/function_table.h"

namespace {

struct Entry {
    u32 address;
    NativeFn native;
};

const Entry sound_entries[] = {
    {0x8008ee44, root_counter_reset},       {0x8008ed0c, root_counter_set},
    {0x8008eda8, root_counter_get},         {0x8008ede0, root_counter_irq_enable},
    {0x8008ee10, root_counter_irq_disable}, {0x8008e01c, seq_reset},
    {0x80090a5c, seq_voice_table_init},     {0x800905cc, seq_voices_tick},
    {0x8008f8bc, seq_voices_reset},         {0x800935ec, seq_bank_program_select},
    {0x8008f9fc, seq_tone_attr_get},        {0x8008fc3c, seq_sample_addr_get},
    {0x800918c8, seq_pitch_from_note},      {0x8009182c, seq_current_note_pitch},
    {0x80091860, seq_tone_note_pitch},      {0x80090034, seq_voice_key_off},
    {0x80091fac, seq_voice_key_off_current}, {0x8009013c, seq_reverb_type_set},
    {0x800900ac, seq_reverb_depth_set},     {0x800901ec, seq_reverb_on},
    {0x800901d8, seq_reverb_type_get},      {0x8009020c, seq_voice_volume_read},
    {0x80090248, seq_voice_volume_set_raw}, {0x800902ac, seq_voice_volume_get},
    {0x80090358, seq_voice_volume_set},     {0x800905ac, seq_damper_off},
    {0x800905bc, seq_damper_on},            {0x80069d2c, sound_bank_file_load},
    {0x80069b0c, sound_bank_load},          {0x80069cf8, sound_bank_close},
    {0x80069b8c, sound_bank_release},       {0x80069df0, sound_play},
    {0x80069e68, sound_play_lr},            {0x80069ef4, sound_play_at},
    {0x80069fac, sound_update_at},          {0x8006a294, sound_voices_key_off},
    {0x8006a4c4, sound_voice_start},
    // Events, handlers, notes and the voice layer under them.
    {0x8008cf4c, seq_delta_read},           {0x8008d88c, seq_event_dispatch},
    {0x8008d648, seq_end_reached},          {0x8008dc3c, seq_chain_start},
    {0x8008cdfc, seq_event_note},           {0x8008cedc, seq_event_program},
    {0x8008cb1c, seq_event_pitch_bend},     {0x8008cbcc, seq_event_control},
    {0x8008c8cc, seq_control_volume},       {0x8008c99c, seq_control_pan},
    {0x8008ca6c, seq_control_damper},       {0x80092748, seq_pitch_bend_apply},
    {0x80090dac, seq_note_on},              {0x80091308, seq_note_off},
    {0x80091470, seq_direct_note_on},       {0x8009155c, seq_direct_note_off},
    {0x800903dc, seq_voice_prepare},        {0x800919ec, seq_voice_noise_start},
    {0x8008fcec, seq_voice_start_direct},   {0x8009207c, seq_voice_key_on},
    {0x8009282c, seq_volume_apply},         {0x8009302c, seq_program_volume_apply},
    {0x80092db0, seq_volume_get},           {0x80092e14, seq_volume_left_get},
    {0x80092e5c, seq_volume_right_get},     {0x80092f5c, seq_tones_for_key},
    {0x8009159c, seq_voice_choose},         {0x8009254c, seq_voice_bend},
    {0x80092ea4, seq_voices_key_off},       {0x80091f6c, seq_voice_clear},
    // Open, playback control and the tick.
    {0x8008e14c, seq_open},                 {0x8008e21c, seq_header_read},
    {0x8008e70c, seq_spu_quit},             {0x8008dd9c, seq_handle_release},
    {0x8008df18, seq_close},                {0x8008df3c, seq_close_alt},
    {0x8008e56c, seq_pause_record},         {0x8008e638, seq_pause},
    {0x8008e660, seq_pause_sub},            {0x8008e68c, seq_play},
    {0x8008e6c4, seq_play_sub},             {0x8008e72c, seq_replay_record},
    {0x8008e7c8, seq_replay},               {0x8008e7f0, seq_replay_sub},
    {0x8008e81c, seq_play_record},          {0x8008ee7c, seq_stop_record},
    {0x8008effc, seq_stop},                 {0x8008f024, seq_stop_sub},
    {0x8008f4dc, seq_set_volume_sub},       {0x8008f56c, seq_set_volume},
    {0x8008f5d4, seq_set_volume_sub_alt},   {0x8008f664, seq_get_volume_sub},
    {0x8008cffc, seq_tick},                 {0x8008d26c, seq_volume_fade_step},
    {0x8008d47c, seq_pause_serve},          {0x8008d51c, seq_advance_sub},
    {0x8008d54c, seq_advance_record},       {0x8008dd3c, seq_resume_serve},
    {0x8008f69c, seq_tempo_change_step},
    // Start-up, tick drivers, music, pause and reverb.
    {0x800698fc, sound_init},               {0x8006994c, sound_start},
    {0x8006a2f8, sound_shutdown},           {0x8008e10c, seq_init},
    {0x8008e93c, seq_input_switch_set},     {0x8008f05c, seq_input_volume_set},
    {0x8008f16c, seq_table_setup},          {0x800936ac, seq_voice_count_set},
    {0x8008ec4c, seq_tick_start},           {0x8008f38c, seq_tick_mode_set},
    {0x8008e9fc, seq_tick_install},         {0x8008ec2c, seq_tick_install_irq},
    {0x8008df6c, seq_tick_remove},          {0x8008ec6c, seq_tick_vblank_handler},
    {0x8008ecb8, seq_tick_half_rate_handler}, {0x80069bc4, music_load},
    {0x80069a94, music_release},            {0x8006a3c4, music_suspend},
    {0x8006a3f0, music_stop_rewind},        {0x8006a428, music_resume},
    {0x8006a0fc, music_flags_reset},        {0x8006a114, sound_pause_all},
    {0x8006a1dc, sound_resume_all},         {0x8006a334, reverb_set},
    {0x8006a384, reverb_on},                {0x8006a3a4, reverb_off},
    {0x8006a4a0, reverb_depth_set},         {0x8006a0ec, sound_resume_music_skip},
    {0x8006a490, sound_script_word_set},
};

}  // namespace

TEST(SoundTable, EveryEntryIsRegisteredAtItsAddress) {
    EXPECT_EQ(std::size(sound_entries), 125u);
    function_map_build(game_functions.entries, game_functions.header.count);
    for (const Entry& e : sound_entries) {
        EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
        EXPECT_EQ(function_map_lookup(e.address & 0x1FFFFFFF), e.native) << std::hex << e.address;
    }
    // The tick-mode setter's six cases, each an entry of its own.
    for (u32 label : {0x8008f410u, 0x8008f434u, 0x8008f454u, 0x8008f464u, 0x8008f474u, 0x8008f48cu}) {
        EXPECT_NE(function_map_lookup(label), nullptr) << std::hex << label;
        EXPECT_NE(function_map_lookup(label), seq_tick_mode_set) << std::hex << label;
    }
}
