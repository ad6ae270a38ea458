// What the stand-in state requests recorded, and a load for tests to drive.
#pragma once
#include <vector>

#include "runtime/types.h"

struct StateFilesStandin {
    std::vector<s32> load_requests;  // every request_state_load, oldest first
    s32 pending = -1;                // the request a load would carry out; -1 none
    u64 load_calls = 0;
    bool loads_succeed = false;      // a pending load "succeeds": flushes audio, throws StateLoaded
};
extern StateFilesStandin state_files_standin;
