// Scripted button presses from --press, for automatic runs.
#pragma once
#include <string_view>
#include <vector>

#include "runtime/types.h"

// Buttons (pad-word bit values; 0 for a rewind entry) held in emulated frames first .. end-1.
struct PressEntry {
    u16 buttons;
    u64 first;
    u64 end;
};
extern std::vector<PressEntry> press_entries;

// Parses "NAME@FRAME[+FRAMES],..." and appends the entries; false at the first
// entry that does not parse (entries before it stay).
bool parse_press_option(std::string_view text);
