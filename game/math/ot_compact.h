// A GPU packet chain shortened in place: every run of packets without command
// words (such as empty ordering-table entries) unlinked, so that each packet
// with content links straight to the next one.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800843c4, ot_compact)
