// Ready-made casts: the floor below a point, whether the line between two
// points is clear, and the actor that a line of fire meets (first of a chain
// the caller names, else of list 0x800ff5dc through the shared record).
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80067508, segment_probe_chain)
MIPS_FN(0x800679a4, segment_probe)
MIPS_FN(0x80067a18, ground_probe)
