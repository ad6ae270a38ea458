// The BIOS calls the game made, as the BIOS's recent-events lines record them
// (every call but B0h 0Bh): tests of translated routines check the vector,
// the function, a0, a1 and the return address of each call with them.
#pragma once
#include <cstdio>
#include <ostream>
#include <vector>

#include "runtime/log.h"
#include "runtime/types.h"

// One BIOS call as the BIOS's recent-events line records it.
struct BiosCallSeen {
    char vector;
    u32 function;
    u32 a0;
    u32 a1;
    u32 ra;
    bool operator==(const BiosCallSeen&) const = default;
};

// Oldest first; recent_events_clear() starts a fresh record.
inline std::vector<BiosCallSeen> bios_calls_seen() {
    std::vector<BiosCallSeen> calls;
    char entry[256];
    for (int i = 0; i < 128; i++) {
        if (!recent_event_at(i, entry, sizeof entry)) continue;
        unsigned long long cycles;
        char vector;
        unsigned function, a0, a1, ra;
        if (std::sscanf(entry, "%llu %c0:%x a0=%x a1=%x ra=%x", &cycles, &vector, &function, &a0, &a1, &ra) == 6)
            calls.push_back({vector, function, a0, a1, ra});
    }
    return calls;
}

inline void PrintTo(const BiosCallSeen& c, std::ostream* os) {
    char text[96];
    std::snprintf(text, sizeof text, "%c0:%02X a0=%08X a1=%08X ra=%08X", c.vector, c.function, c.a0, c.a1, c.ra);
    *os << text;
}
