// What the stand-in replacement movie plays and sees, for tests to drive.
#pragma once
#include "runtime/types.h"

struct FmvStandin {
    bool active = false;
    bool has_sound = false;
    s16 left = 0;       // the pair handed out while it has sound
    s16 right = 0;
    u64 samples_given = 0;
    u64 sectors_seen = 0;  // calls of fmv_on_sector
    u32 last_sector = 0;
};
extern FmvStandin fmv_standin;
