// Return sites and stack frames of the translated code, as the build collects
// them from the game's sources, and their remap from the executable on the disc.
//
// A call whose return address the game's documentation does not give is written
// with a chosen address; so is a stack frame whose layout is not known. After a
// state load the machine runs the disc's own code from the return addresses and
// frames that the natives left in registers and RAM, so a chosen value that
// differs from the disc's would run the wrong instructions. Start-up therefore
// reads the loaded executable, finds each caller's calls and each chosen
// routine's prologue, and from then on the natives use the disc's values.
#pragma once
#include <vector>

#include "runtime/types.h"

// A stack frame: its size and the registers saved in it with their offsets from
// the lowered sp. The natives save and restore exactly these slots.
struct FrameSlot {
    u16 reg;
    u16 offset;
};

struct Frame {
    static constexpr u32 max_slots = 12;
    u32 size;
    u32 count;
    FrameSlot slots[max_slots];
};

// One routine that makes calls, with its code's range in the executable.
struct SiteCaller {
    u32 entry;
    u32 end;  // the next entry that is not one of its own labels
    const char* name;
};

// One call with its return address. A chosen site's native reads its return
// address through `current`; a named site's address is fixed (current null)
// and only checked against the disc.
struct ReturnSite {
    u32 caller;   // the caller's entry
    u32 callee;   // the callee's address, 0 for a call through a register
    u32 address;  // the return address written in the source
    u32* current;
};

// A routine's frame. A chosen frame's native uses `*current`; a named frame
// (current null) is only checked against the disc.
struct FrameSite {
    u32 routine;
    u32 end;
    const char* name;
    Frame* current;
    Frame declared;
};

// Everything the build collected, callers, sites and frames each sorted by
// address (sites by caller, then callee, then address).
struct CodeSites {
    const SiteCaller* callers;
    u32 caller_count;
    const ReturnSite* sites;
    u32 site_count;
    const FrameSite* frames;
    u32 frame_count;
};

// What start-up made of a routine's frame.
enum class FrameOutcome : u8 {
    none,       // the routine declares no frame
    taken,      // a chosen frame now has the disc's layout
    kept,       // a chosen frame keeps its written layout
    matches,    // a named frame is the disc's
    differs,    // a named frame is not the disc's (an error)
    unchecked,  // a named frame whose prologue on the disc does not parse
};

// What the remap found for one caller or one routine with a frame.
struct SiteReport {
    u32 entry = 0;
    const char* name = "";
    u32 found = 0;       // calls on the disc of the callees written for this caller
    u32 remapped = 0;    // chosen sites now at the disc's return address
    u32 kept = 0;        // chosen sites left at their chosen address
    u32 mismatched = 0;  // named sites with no such call on the disc
    FrameOutcome frame = FrameOutcome::none;
};

// Puts every chosen site and frame back to the value written in the source.
void code_sites_reset(const CodeSites& sites);

// Reads the executable loaded in RAM. For each caller and callee, finds the
// callee's calls (jal callee, or jalr for calls through a register) in the
// caller's code in address order: every named site must be one of them, and
// when as many remain as chosen sites were written, the chosen sites take
// their return addresses (instruction + 8) in order. For each framed routine,
// parses the prologue; a chosen frame takes the disc's layout when it is safe
// to (see code_sites.cpp). Logs (core) one line per caller or frame left as
// written, and an error line for each named site or frame the disc
// contradicts. Returns one report per caller and per framed routine, by address.
std::vector<SiteReport> code_sites_remap(const CodeSites& sites);
