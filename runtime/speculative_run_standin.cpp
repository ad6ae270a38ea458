// Stand-in until the rollback journal lands: no run is ever active.
#include "runtime/speculative_run.h"

SpeculativeRun spec_run{};
