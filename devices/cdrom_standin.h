// What the stand-in drive records, for tests to inspect and drive.
#pragma once
#include <deque>
#include <utility>
#include <vector>

#include "devices/cdrom.h"

struct CdromStandin {
    std::vector<std::pair<u32, u32>> writes;  // register, value
    std::deque<u8> data;                      // bytes answered by register reads, then 0
};
extern CdromStandin cdrom_standin;
