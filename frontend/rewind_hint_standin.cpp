// Stand-in until the timed hints with button prompts land: queuing the rewind
// hint only counts.
#include "frontend/rewind_hint.h"
#include "frontend/rewind_hint_standin.h"

int rewind_hints_queued = 0;

void notify_rewind_hint() { rewind_hints_queued++; }
