// Stand-in until save states land: requests are recorded; a pending load only
// succeeds when a test says so, and then leaves as a real load does.
#include "services/state_files.h"
#include "services/state_files_standin.h"

#include "frontend/audio_feed.h"
#include "runtime/nonlocal.h"
#include "runtime/reset_after_load.h"

StateFilesStandin state_files_standin;

void request_state_load(s32 n) {
    state_files_standin.load_requests.push_back(n);
    state_files_standin.pending = n;
}

void state_load_file(CpuContext*) {
    state_files_standin.load_calls++;
    if (state_files_standin.pending < 0) return;
    state_files_standin.pending = -1;
    if (!state_files_standin.loads_succeed) return;
    audio_flush();
    reset_after_load();
    throw StateLoaded{};
}
