// The table of translated functions: every MIPS entry of the game with its
// native function, generated at build time from the markers in the game's
// sources, and the constants of the executable the functions were made from.
#pragma once
#include "runtime/code_sites.h"
#include "runtime/cpu_context.h"

using NativeFn = void (*)(CpuContext*);

struct FunctionTableEntry {
    u32 address;  // KSEG0 form
    u32 zero;
    NativeFn fn;
};

struct FunctionTableHeader {
    u32 count;
    u32 load_address;
    u32 text_size;
    u32 text_digest;  // FNV-1a of the text; 0 = not pinned
};

struct FunctionTable {
    const FunctionTableEntry* entries;  // sorted by address, no address twice
    FunctionTableHeader header;
    u32 entry_point;  // the executable's initial pc
    const char* const* names = nullptr;  // each entry's native, in entry order
    const CodeSites* sites = nullptr;    // the return sites and frames of the natives
};

// The game's table, generated from game/.
extern const FunctionTable game_functions;

// 32-bit FNV-1a (offset basis 0x811C9DC5, prime 0x01000193).
u32 fnv1a32(const u8* data, size_t size);
