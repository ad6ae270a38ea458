// Recording the player's progress into the progress record, and its checksum.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800189ec, record_progress)
MIPS_FN(0x80018b44, progress_checksum)
