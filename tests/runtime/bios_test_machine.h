// A small machine for BIOS tests: everything at its start state, with helpers
// to place data in RAM and to call the BIOS the way the game's stubs do.
#pragma once
#include <cstring>
#include <string>

#include "runtime/bios.h"
#include "runtime/bios_state.h"
#include "runtime/dispatch.h"
#include "runtime/memory.h"
#include "tests/support/hook_recorders.h"
#include "tests/support/machine.h"

inline CpuContext* bios_test_reset() {
    bios = BiosState{};
    for (u32 port = 0; port < 2; port++) memory_card(port) = MemoryCard{};
    game_texts_seen.clear();
    CpuContext* ctx = test_machine_reset();  // ends with bios_init
    ctx->r[29] = 0x801FFF00;
    return ctx;
}

// t1 = function, then the vector, as a stub's jump does.
inline u32 bios_call(CpuContext* ctx, u32 vector, u32 function) {
    ctx->r[9] = function;
    call_mips(ctx, vector);
    return ctx->r[2];
}
inline u32 bios_call(CpuContext* ctx, u32 vector, u32 function, u32 a0, u32 a1 = 0, u32 a2 = 0, u32 a3 = 0) {
    ctx->r[4] = a0;
    ctx->r[5] = a1;
    ctx->r[6] = a2;
    ctx->r[7] = a3;
    return bios_call(ctx, vector, function);
}

inline void put_string(u32 addr, const std::string& s) {
    for (size_t i = 0; i <= s.size(); i++) ram_write8(addr + u32(i), i < s.size() ? u8(s[i]) : 0);
}
inline std::string get_string(u32 addr) {
    std::string s;
    for (u32 a = addr; ram_read8(a); a++) s += char(ram_read8(a));
    return s;
}
