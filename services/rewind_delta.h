// The byte delta between two machine states that leads from the newer back to
// the older. Layout: u32 the older state's length, then runs, each a u32 skip
// (unchanged bytes since the end of the previous run), a u32 count and count
// bytes: older XOR newer where both exist, the older bytes themselves past
// the end of a shorter newer state.
#pragma once
#include <vector>

#include "runtime/types.h"

// Writes into `delta` (emptied first, its storage reused) the delta that
// turns `newer` back into `older`.
void rewind_delta_build(const std::vector<u8>& older, const std::vector<u8>& newer, std::vector<u8>& delta);

// Turns `state`, holding the newer state, into the older one. False when the
// delta is damaged: shorter than its length word, a run that would pass the
// stored length or the delta's own end, or bytes left over that make no run;
// the apply then stops there and `state` holds nothing useful.
bool rewind_delta_apply(std::vector<u8>& state, const std::vector<u8>& delta);
