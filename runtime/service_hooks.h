// Calls from the machine, the game and the front end up to the game services
// (services/): per-frame services, save states, rewind, the 60 Hz simulation,
// voice clips, repairs and cheats. Every entry starts inert (a replace-style
// hook declines, a void hook returns, a query answers off); app/ fills the
// entries with the services' functions at start-up.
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

struct ServiceHooks {
    // First thing in every call of the game's vertical-blank wait (site = its
    // MIPS address). Leaves the registers as it found them; a state load does
    // not return.
    void (*frame_services)(CpuContext* ctx, u32 site);
    // A text the game printed through the BIOS (printf, puts, writes to file 1).
    void (*game_text)(const std::string& text);
    // Offered every four-point textured semi-transparent packet of a GPU linked
    // list (9 or 12 words, command 0x2E or 0x3E) by its RAM offset: true when
    // it filled `words` with what to feed instead.
    bool (*display_list_packet)(CpuContext* ctx, u32 packet_offset, std::vector<GpuListWord>& words);
    // An XA sector the drive or a voice stream starts playing on a channel.
    void (*voice_sector)(u32 lba, u32 channel);
    // True when the sector lies inside a voice clip on that channel, with the
    // first sector on that channel past the clip in `end_sector`.
    bool (*voice_clip_at)(u32 lba, u32 channel, u32& end_sector);
    // Whether the interpreter leaves out the call at this MIPS site, as the
    // translated code does while a frame-rate switch is on.
    bool (*call_left_out)(u32 site);
    // Re-decides whether the 60 Hz simulation runs (the frame-rate setting changed).
    void (*sim60_update_level)();
    // A state load for the next game frame: 0 the auto-save, 1..999 a slot,
    // 1000 + i the i-th chapter.
    void (*request_state_load)(s32 n);
    // Carries out a pending load; a successful one does not return.
    void (*state_load_pending)(CpuContext* ctx);
    // True while rewind steps back in this frame.
    bool (*rewind_active)();
    // The six cheats by index.
    u8 (*cheat_enabled)(u32 index);
    void (*cheat_set)(u32 index, u8 value);
};

extern ServiceHooks service_hooks;

ServiceHooks service_hooks_inert();
