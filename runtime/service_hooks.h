// Calls from the machine, the game and the front end up to the game services
// (services/): per-frame services, save states, rewind, the 60 Hz simulation,
// voice clips, menus, repairs and cheats. Every entry starts inert (a
// replace-style hook declines with 0, a void hook returns, a query answers
// off); app/ fills the entries with the services' functions at start-up.
//
// A translated routine calls a replace-style hook as its first statement,
// `if (service_hooks.NAME(ctx)) return;`, and a void hook where its site is.
// Hooks that read game memory or run game routines do so through
// runtime/game_memory.h and runtime/game_call.h.
#pragma once
#include <string>
#include <vector>

#include "runtime/cpu_context.h"

// One GP0 word to feed, with the packet and word RAM offsets to publish while
// it is fed.
struct GpuListWord {
    u32 word;
    u32 packet_offset;
    u32 word_offset;
};

namespace hook_inert {
inline s32 decline(CpuContext*) { return 0; }
inline void ignore(CpuContext*) {}
}  // namespace hook_inert

struct ServiceHooks {
    // ---- Machine, devices and front end ----------------------------------

    // First thing in every call of the game's vertical-blank wait (site = its
    // MIPS address). Leaves the registers as it found them; a state load does
    // not return.
    void (*frame_services)(CpuContext* ctx, u32 site) = [](CpuContext*, u32) {};
    // A text the game printed through the BIOS (printf, puts, writes to file 1).
    void (*game_text)(const std::string& text) = [](const std::string&) {};
    // Offered every four-point textured semi-transparent packet of a GPU linked
    // list (9 or 12 words, command 0x2E or 0x3E) by its RAM offset: true when
    // it filled `words` with what to feed instead.
    bool (*display_list_packet)(CpuContext* ctx, u32 packet_offset, std::vector<GpuListWord>& words) =
        [](CpuContext*, u32, std::vector<GpuListWord>&) { return false; };
    // An XA sector the drive or a voice stream starts playing on a channel.
    void (*voice_sector)(u32 lba, u32 channel) = [](u32, u32) {};
    // True when the sector lies inside a voice clip on that channel, with the
    // first sector on that channel past the clip in `end_sector`.
    bool (*voice_clip_at)(u32 lba, u32 channel, u32& end_sector) = [](u32, u32, u32&) { return false; };
    // Whether the interpreter leaves out the call at this MIPS site, as the
    // translated code does while a frame-rate switch is on.
    bool (*call_left_out)(u32 site) = [](u32) { return false; };
    // Re-decides whether the 60 Hz simulation runs (the frame-rate setting changed).
    void (*sim60_update_level)() = [] {};
    // True while rewind steps back in this frame.
    bool (*rewind_active)() = [] { return false; };
    // The six cheats by index.
    u8 (*cheat_enabled)(u32 index) = [](u32) { return u8(0); };
    void (*cheat_set)(u32 index, u8 value) = [](u32, u8) {};
    // The game's text tracking: the angle (0.0 upright) at which the string at
    // this MIPS address is drawn.
    float (*subtitle_tilt)(u32 text_address) = [](u32) { return 0.0f; };
    // The shoulder button the game has configured for a game action (0 weapon
    // select, 1 crouch, 2 jump, 3 smart bomb): 1 L2, 2 R2, 4 L1, 8 R1; 0 when
    // the front end is to use its own default.
    u16 (*ingame_control_of_action)(u32 action) = [](u32) { return u16(0); };
    // The emulated frame at which the game last ran one of its menus, and the
    // one at which it last drew its 3-D frame (outside speculative runs); 0
    // until then.
    u64 (*ingame_menu_frame)() = [] { return u64(0); };
    u64 (*frame_drawer_frame)() = [] { return u64(0); };

    // ---- Save states, slots and chapters (the settings screen) -----------

    // A save into state n (as a load numbers them) at the next game frame.
    void (*request_state_save)(s32 n) = [](s32) {};
    // A load for the next game frame: 0 the auto-save, 1..999 a slot, 1000 + i
    // the i-th chapter.
    void (*request_state_load)(s32 n) = [](s32) {};
    // Carries out a pending load; a successful one does not return.
    void (*state_load_pending)(CpuContext* ctx) = [](CpuContext*) {};
    // Whether slot n (0: the auto-save) holds something to load.
    bool (*state_slot_exists)(s32 n) = [](s32) { return false; };
    // When slot n was written, "%Y-%m-%d %H:%M" in local time; "empty" when it
    // does not exist.
    std::string (*state_file_date_text)(s32 n) = [](s32) { return std::string("empty"); };
    // One label per chapter file, in chapter order.
    std::vector<std::string> (*chapter_list)() = [] { return std::vector<std::string>(); };

    // ---- Hooks in the game's main loop and engine ------------------------

    // Entry of game_update (0x8002ff90), replace-style: 1 when the hook did
    // the update.
    s32 (*sim60_update_hook)(CpuContext* ctx) = hook_inert::decline;
    // Entry of frame_draw (0x800307f0), replace-style: 1 when the picture has
    // been drawn.
    s32 (*sim60_frame_hook)(CpuContext* ctx) = hook_inert::decline;
    // Entry of game_frame, the level run (0x80030ad4).
    void (*hook_clear_voice_state)() = [] {};
    // In game_main (0x80030d74) right after a death cost a life: v1 holds the
    // lives left and is read back afterwards.
    void (*death_tracker)(CpuContext* ctx) = hook_inert::ignore;
    // Entry of record_progress (0x800189ec).
    void (*hook_progress_recorded)(CpuContext* ctx) = hook_inert::ignore;

    // ---- Hooks in the player, objects, models and weapons ----------------

    // Entry of player_update (0x8005f688); a0 = the object.
    void (*sim60_hook_player_update)(CpuContext* ctx) = hook_inert::ignore;
    // Entries of player_update's helpers 0x80061d8c and 0x80062044,
    // replace-style: non-zero makes them return at once.
    s32 (*sim60_skip_in_half_way)(CpuContext* ctx) = hook_inert::decline;
    // Entries of the two list passes around the player list's run: pass 0 at
    // 0x80063cc4, pass 1 at 0x80063cf0.
    void (*sim60_hook_list_pass)(u32 pass) = [](u32) {};
    // Entries of the pose routines 0x8003a288, 0x8003a5cc and 0x8003a76c;
    // a0 = the model instance, a1 its word +28 or +32. May rewrite the
    // instance's step halfword +10.
    void (*sim60_hook_pose)(CpuContext* ctx) = hook_inert::ignore;
    // Three sites in weapon_select (0x8005d360) and each of its case entries,
    // mode 0, 1 or 2 given by the site; s2 = the player. Modes 1 and 2 may set
    // v0, the function the game calls next.
    void (*sim60_hook_object_byte)(CpuContext* ctx, u32 mode) = [](CpuContext*, u32) {};
    // One site in lobj_draw_3d (0x8003736c), in its multi-part drawing: a1
    // loaded, v0 = a1 & 0x3ffc, s4 the object; may rewrite v0.
    void (*sim60_lobj_draw_hook)(CpuContext* ctx) = hook_inert::ignore;
    // In player_read_directions (0x8005cb1c), after it set the player's aim
    // bytes (s0 + 471 down, s0 + 472 right) and before it turns them into an
    // angle: may rewrite both with the host's precise aim.
    void (*hook_aim_facing)(CpuContext* ctx) = hook_inert::ignore;
    // Entry of weapon_pickup (0x8005e260); a0 = the player, a1 = weapon id.
    void (*hook_weapon_pickup)(CpuContext* ctx) = hook_inert::ignore;
    // Entry of the hit handlers of the enemy and boss classes (a0 = the
    // object hit, a1 = the damage; the handler goes on with a1 as left):
    // 0x8003c490, 0x8003e354, 0x800422c0, 0x80045b14, 0x80048428, 0x8004a25c,
    // 0x8004f5c8, 0x80054714, 0x80056c50, 0x80058a14, 0x800593cc, 0x8005a7b0,
    // 0x8005b864, 0x800736ac, 0x800747a8 and 0x80075930.
    void (*hook_one_hit_kill)(CpuContext* ctx) = hook_inert::ignore;
    // Entry of the view set-up routine 0x8007e63c, replace-style: 1 when the
    // hook set the view planes itself.
    s32 (*hook_widescreen_view_planes)(CpuContext* ctx) = hook_inert::decline;

    // ---- Hooks in voice clips and screen messages ------------------------

    // Entry of voice_clip_request (0x8002fc64; a0 bank, a1 clip, a2 position
    // pointer, a3 a further value), replace-style: 1 drops the request.
    s32 (*voice_hook_request_clip)(CpuContext* ctx) = hook_inert::decline;
    // Entry of voice_clip_play (0x8002fd2c; a0 bank, a1 clip).
    void (*voice_hook_play_clip)(CpuContext* ctx) = hook_inert::ignore;
    // Entry of screen_message_add (0x8001b788; a0 text, a1 first step).
    void (*oneliner_hook_message_add)(CpuContext* ctx) = hook_inert::ignore;

    // ---- Hooks in the game's menus and front end -------------------------

    // Entry of menu_setup (0x80015228); a0 = the menu, ra = the call site.
    void (*ingame_hook_load_menu_setup)(CpuContext* ctx) = hook_inert::ignore;
    // Entry of menu_add_line (0x80015474); a0 = the menu, a1 = the text, ra =
    // the call site.
    void (*ingame_hook_menu_lines)(CpuContext* ctx) = hook_inert::ignore;
    // Entry of menu_destroy (0x800152c4); a0 = the menu.
    void (*ingame_hook_menu_destroy)(CpuContext* ctx) = hook_inert::ignore;
    // Entry of menu_navigate (0x80015ba4), replace-style; a0 = the menu.
    s32 (*ingame_hook_menu_navigate)(CpuContext* ctx) = hook_inert::decline;
    // Entry of menu_lines_draw (0x800156e0), replace-style; a0 = the menu.
    s32 (*ingame_hook_menu_lines_draw)(CpuContext* ctx) = hook_inert::decline;
    // Entry of menu_confirm_read (0x80017364), replace-style; a0 = the
    // confirm word's address, a1 the back word's.
    s32 (*ingame_enhancements_input)(CpuContext* ctx) = hook_inert::decline;
    // Entry of front_end_anim_step (0x800119c4), replace-style; a0 = the
    // front-end record.
    s32 (*hook_frontend_timing)(CpuContext* ctx) = hook_inert::decline;
};

extern ServiceHooks service_hooks;

// Every entry inert.
ServiceHooks service_hooks_inert();

// The strings a game menu draws, collected while the menu's lines are drawn.
struct MenuTextRecord {
    u32 text;         // MIPS address of the string drawn
    u32 prims_start;  // the primitive-buffer pointer (0x800ff668) as a RAM offset, before the string
    u32 prims_end;    // and after it
};
constexpr u32 menu_text_records_max = 32;
// Null, or the list the string drawing appends one record to per string (while
// it holds fewer than menu_text_records_max). Set only for one menu draw.
extern std::vector<MenuTextRecord>* menu_text_records;
// The emulated frame at which a game menu was last drawn; 0 before any.
extern u64 menu_drawn_frame;
