// What the stand-in CD-ROM library keeps between its calls.
#pragma once
#include "runtime/types.h"

struct CdLibStandin {
    u32 location = 0;          // sector of the last set-location command
    bool read_failed = false;  // the last read met a sector the disc image lacks
    u32 message_level = 0;
};
extern CdLibStandin cd_lib_standin;
