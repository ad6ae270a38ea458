// The display choices the menus cycle through: each a render scale with an
// aspect mode, named by the picture size it gives.
#pragma once
#include "runtime/types.h"

struct DisplayEntry {
    const char* label;
    s32 scale;
    s32 aspect;
};

constexpr int display_entry_count = 13;
extern const DisplayEntry display_entries[display_entry_count];

// The row that stands for a scale and aspect setting (stretch counts as 16:10).
int display_entry_index(s32 scale, s32 aspect);
