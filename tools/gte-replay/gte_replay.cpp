// gte-replay FILE: replays GTE register dumps recorded on a console. Each case
// writes all 64 registers (MTC2 for 0-31, CTC2 for 32-63), runs one command
// and compares all 64 read back (MFC2, CFC2). Lists every failing case with its
// command and the registers that differ, then "N passed, M failed".
// Exit status: 0 all passed, 1 some failed, 2 the file could not be read.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "runtime/gte.h"
#include "runtime/settings.h"

namespace {

struct Case {
    int number = 0;
    u32 input[64];
    u32 expected[64];
    u64 inputs_seen = 0;    // bit i: r[i] given
    u64 outputs_seen = 0;
    bool has_command = false;
    u32 word = 0;
    std::string command_text;
};

struct Totals {
    int passed = 0;
    int failed = 0;
};

void run_case(const Case& c, u32 section_command, const std::string& section_text, Totals& totals) {
    CpuContext ctx{};
    gte_reset();
    settings_applied.aspect_factor = 1.0f;
    for (u32 i = 0; i < 32; i++) gte_mtc2(&ctx, i, c.input[i]);
    for (u32 i = 0; i < 32; i++) gte_ctc2(&ctx, i, c.input[32 + i]);
    // A case without its own command line runs its section's command.
    gte_execute(&ctx, c.has_command ? c.word : section_command);
    std::string diffs;
    for (u32 i = 0; i < 64; i++) {
        u32 got = i < 32 ? gte_mfc2(&ctx, i) : gte_cfc2(&ctx, i - 32);
        if (got == c.expected[i]) continue;
        char line[96];
        std::snprintf(line, sizeof line, "  r[%u] expected 0x%08x got 0x%08x\n", i, c.expected[i], got);
        diffs += line;
    }
    if (diffs.empty()) {
        totals.passed++;
        return;
    }
    totals.failed++;
    std::printf("Test %d: %s\n%s", c.number, c.has_command ? c.command_text.c_str() : section_text.c_str(),
                diffs.c_str());
}

// "> r[12] = 0x0000abcd" or "< r[..." -> index and value.
bool parse_register(const std::string& line, u32* index, u32* value) {
    unsigned i = 0, v = 0;
    if (std::sscanf(line.c_str() + 2, "r[%u] = 0x%x", &i, &v) != 2 || i >= 64) return false;
    *index = i;
    *value = v;
    return true;
}

// "GTE 0x12 MVMVA (sf=1, lm=0, tx=2, vx=1, mx=3)" -> the command word.
bool parse_command(const std::string& line, u32* word) {
    unsigned number = 0, sf = 0, lm = 0, tx = 0, vx = 0, mx = 0;
    char name[32];
    if (std::sscanf(line.c_str(), "GTE 0x%x %31s (sf=%u, lm=%u, tx=%u, vx=%u, mx=%u)", &number, name, &sf, &lm,
                    &tx, &vx, &mx) != 7 ||
        sf > 1 || lm > 1 || tx > 3 || vx > 3 || mx > 3)
        return false;
    *word = number | sf << 19 | lm << 10 | tx << 13 | vx << 15 | mx << 17;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gte-replay FILE\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "gte-replay: cannot open %s: %s\n", argv[1], std::strerror(errno));
        return 2;
    }
    Totals totals;
    Case current;
    bool in_case = false;
    u32 section_command = 0;
    std::string section_text = "GTE 0x00";
    std::string line;
    int line_number = 0;
    auto bad = [&](const char* what) {
        std::fprintf(stderr, "gte-replay: %s:%d: %s: %s\n", argv[1], line_number, what, line.c_str());
        return 2;
    };
    auto finish = [&]() -> bool {
        if (!in_case) return true;
        in_case = false;
        if (current.inputs_seen != ~0ull || current.outputs_seen != ~0ull) return false;
        run_case(current, section_command, section_text, totals);
        return true;
    };
    while (std::getline(in, line)) {
        line_number++;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.rfind("====", 0) == 0) continue;
        if (line.rfind("--------------", 0) == 0) {
            if (!finish()) return bad("case without all 64 registers before this line");
            unsigned number = 0;
            const char* g = std::strstr(line.c_str(), "GTE 0x");
            if (!g || std::sscanf(g, "GTE 0x%x", &number) != 1) return bad("section without a command");
            section_command = number;
            const char* seed = std::strstr(g, " (seed");
            section_text.assign(g, seed ? size_t(seed - g) : std::strlen(g));
            continue;
        }
        if (line.rfind("Test ", 0) == 0) {
            if (!finish()) return bad("case without all 64 registers before this line");
            current = Case{};
            if (std::sscanf(line.c_str(), "Test %d", &current.number) != 1) return bad("bad case line");
            in_case = true;
            continue;
        }
        if (!in_case) return bad("line outside a case");
        if (line[0] == '>' || line[0] == '<') {
            u32 index, value;
            if (!parse_register(line, &index, &value)) return bad("bad register line");
            if (line[0] == '>') {
                current.input[index] = value;
                current.inputs_seen |= 1ull << index;
            } else {
                current.expected[index] = value;
                current.outputs_seen |= 1ull << index;
            }
            continue;
        }
        if (line.rfind("GTE ", 0) == 0) {
            if (!parse_command(line, &current.word)) return bad("bad command line");
            current.has_command = true;
            current.command_text = line;
            continue;
        }
        return bad("unexpected line");
    }
    if (!finish()) return bad("case without all 64 registers at the end of the file");
    std::printf("%d passed, %d failed\n", totals.passed, totals.failed);
    return totals.failed ? 1 : 0;
}
