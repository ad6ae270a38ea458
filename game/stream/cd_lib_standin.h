// What the stand-in CD-ROM reads keep between their calls.
#pragma once
#include "runtime/types.h"

struct CdLibStandin {
    bool read_failed = false;  // the last read met a sector the disc image lacks
};
extern CdLibStandin cd_lib_standin;
