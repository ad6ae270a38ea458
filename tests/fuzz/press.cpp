// --press: scripted button presses from the command line.
#include <cstring>

#include "frontend/scripted_input.h"
#include "tests/fuzz/support/harness.h"

namespace {

constexpr u16 known_buttons[] = {0, 0x8000, 0x4000, 0x2000, 0x1000, 0x0800, 0x0400, 0x0200,
                                 0x0100, 0x0080, 0x0040, 0x0020, 0x0010, 0x0008, 0x0001};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    press_entries.clear();
    const bool parsed = parse_press_option(text);
    // Every entry names one button and lasts from its first frame on; the
    // entries are separated by commas, so there cannot be more of them.
    size_t commas = 0;
    for (char c : text) commas += c == ',';
    FUZZ_CHECK(press_entries.size() <= commas + 1, "%zu entries from %zu commas", press_entries.size(), commas);
    FUZZ_CHECK(!parsed || text.empty() || !press_entries.empty(), "accepted without an entry");
    for (const PressEntry& e : press_entries) {
        bool known = false;
        for (u16 b : known_buttons) known |= e.buttons == b;
        FUZZ_CHECK(known, "button bits %04X", e.buttons);
        FUZZ_CHECK(e.end >= e.first, "entry ends at %llu before it starts at %llu", (unsigned long long)e.end,
                   (unsigned long long)e.first);
    }
    press_entries.clear();
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    const char* lists[] = {
        "CROSS@100",
        "START@10+2,CROSS@40,CROSS@80+1",
        "REWIND@500+60,SQUARE@501",
        "LEFT@0+18446744073709551615,UP@18446744073709551615",
        "TRIANGLE@-5,CIRCLE@7+-1",
        "R1@1,L1@2,R2@3,L2@4,DOWN@5,RIGHT@6,SELECT@7",
        "CROSS@,@3,cross@4",
    };
    std::vector<FuzzSeed> seeds;
    int n = 0;
    for (const char* l : lists) seeds.push_back({"list" + std::to_string(n++), std::vector<u8>(l, l + strlen(l))});
    return seeds;
}
