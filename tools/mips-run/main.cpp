// Runs a piece of MIPS code in the fallback interpreter on a fresh machine and
// prints the registers afterwards:
//
//   mips-run --load FILE --at ADDR [--pc ADDR] [--set rN=VALUE]... [--budget N] [--digest ADDR LEN]
//
// The file's bytes go to RAM at ADDR; sp is 0x801FFF00 and ra a return
// sentinel; the code at --pc (default ADDR) runs as a call until it returns to
// the sentinel or N instructions have run. BIOS calls reach the BIOS emulation,
// whose printed text goes to standard output. Exit status 0 when the code
// returned, 2 when the budget ran out, 1 for bad arguments.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "devices/machine.h"
#include "runtime/cpu_context.h"
#include "runtime/function_table.h"
#include "runtime/interpreter.h"
#include "runtime/memory.h"

namespace {

constexpr u32 return_sentinel = 0xFFFFFFF0u;
constexpr u32 initial_stack = 0x801FFF00u;
constexpr u64 default_budget = 100000000;

[[noreturn]] void usage(const char* problem) {
    std::fprintf(stderr,
                 "mips-run: %s\n"
                 "usage: mips-run --load FILE --at ADDR [--pc ADDR] [--set rN=VALUE]... [--budget N] "
                 "[--digest ADDR LEN]\n",
                 problem);
    std::exit(1);
}

// Decimal or 0x-prefixed hexadecimal, the whole text.
bool parse_number(const char* text, u64 limit, u64& out) {
    if (!*text || *text == '-' || *text == '+') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text, &end, 0);
    if (errno || *end || v > limit) return false;
    out = v;
    return true;
}

u32 parse_u32(const char* option, const char* text) {
    u64 v = 0;
    if (!parse_number(text, 0xFFFFFFFFu, v)) usage((std::string("bad value for ") + option + ": " + text).c_str());
    return u32(v);
}

}  // namespace

int main(int argc, char** argv) {
    const char* file = nullptr;
    bool have_at = false, have_pc = false, have_digest = false;
    u32 at = 0, pc = 0, digest_addr = 0, digest_len = 0;
    u64 budget = default_budget;
    std::vector<std::pair<u32, u32>> sets;

    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) usage((a + " needs a value").c_str());
            return argv[++i];
        };
        if (a == "--load") {
            file = value();
        } else if (a == "--at") {
            at = parse_u32("--at", value());
            have_at = true;
        } else if (a == "--pc") {
            pc = parse_u32("--pc", value());
            have_pc = true;
        } else if (a == "--set") {
            const char* s = value();
            const char* eq = std::strchr(s, '=');
            u64 reg = 0;
            if (s[0] != 'r' || !eq || !parse_number(std::string(s + 1, eq).c_str(), 31, reg))
                usage((std::string("bad --set: ") + s).c_str());
            sets.emplace_back(u32(reg), parse_u32("--set", eq + 1));
        } else if (a == "--budget") {
            const char* s = value();
            if (!parse_number(s, ~u64(0) - 1, budget)) usage((std::string("bad value for --budget: ") + s).c_str());
        } else if (a == "--digest") {
            digest_addr = parse_u32("--digest", value());
            digest_len = parse_u32("--digest", value());
            have_digest = true;
        } else {
            usage(("unknown option " + a).c_str());
        }
    }
    if (!file || !have_at) usage("--load and --at are required");
    if (!have_pc) pc = at;

    std::ifstream in(file, std::ios::binary);
    if (!in) usage((std::string("cannot read ") + file).c_str());
    std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if ((at & 0x1F800000) != 0 || bytes.size() > ram_size - (at & ram_mask))
        usage("the file does not fit in RAM at the --at address");
    if (have_digest && ((digest_addr & 0x1F800000) != 0 || digest_len > ram_size - (digest_addr & ram_mask)))
        usage("the --digest range is not inside RAM");

    cpu_context_reset_and_publish();
    CpuContext* ctx = &cpu;
    machine_reset(ctx);
    std::memcpy(ram + (at & ram_mask), bytes.data(), bytes.size());
    ctx->r[29] = initial_stack;
    ctx->r[31] = return_sentinel;
    for (auto [reg, v] : sets)
        if (reg != 0) ctx->r[reg] = v;

    interpret_budget = budget;
    note_interpreted_entry(pc, true);
    interpret_until(ctx, pc, return_sentinel);
    bool ran_out = interpret_budget == 0;

    for (int i = 0; i < 32; i++) std::printf("r%d = 0x%08X\n", i, ctx->r[i]);
    std::printf("hi = 0x%08X\n", ctx->hi);
    std::printf("lo = 0x%08X\n", ctx->lo);
    if (have_digest) std::printf("digest = 0x%08X\n", fnv1a32(ram + (digest_addr & ram_mask), digest_len));
    std::fflush(stdout);
    return ran_out ? 2 : 0;
}
