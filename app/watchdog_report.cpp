// The watchdog's report, written from a snapshot of the machine.
#include "app/watchdog_thread.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "devices/cdrom.h"
#include "runtime/file_replace.h"
#include "runtime/memory.h"

namespace {

constexpr u32 code_start = 0x80010000;
constexpr u32 code_end = 0x800A0000;
constexpr int stack_candidates = 24;

bool dump_ram(const std::vector<u8>& image) {
    std::error_code ec;
    std::filesystem::create_directories("debug", ec);
    std::string error;
    return file_replace("debug/freeze_ram.bin", "debug/freeze_ram.bin.tmp", image.data(), image.size(), error);
}

}  // namespace

void watchdog_report(std::FILE* out, const char* message, u64 frame, bool with_drive, const WatchdogSnapshot& snap) {
    const u32* r = snap.r;
    std::fprintf(out, "%s at frame %llu, cycles=%llu ra=%08X sp=%08X\n", message, (unsigned long long)frame,
                 (unsigned long long)snap.cycles, r[31], r[29]);
    for (int row = 0; row < 4; row++) {
        char line[128];
        int n = std::snprintf(line, sizeof line, "  r%-2d", row * 8);
        for (int i = 0; i < 8; i++) n += std::snprintf(line + n, sizeof line - size_t(n), " %08X", r[row * 8 + i]);
        std::fprintf(out, "%s\n", line);
    }
    std::string stack = "  stack:";
    if (snap.ram.size() == ram_size) {
        int found = 0;
        for (u32 off = r[29] & 0x1FFFFC; off <= ram_size - 4 && found < stack_candidates; off += 4) {
            u32 w = u32(snap.ram[off]) | u32(snap.ram[off + 1]) << 8 | u32(snap.ram[off + 2]) << 16 |
                    u32(snap.ram[off + 3]) << 24;
            if (w % 4 != 0 || w < code_start || w >= code_end) continue;
            char word[16];
            std::snprintf(word, sizeof word, " %08X", w);
            stack += word;
            found++;
        }
    } else {
        stack += " (the emulation did not hand over its memory)";
    }
    std::fprintf(out, "%s\n", stack.c_str());
    if (with_drive) std::fprintf(out, "  drive: %s\n", cd_status_text().c_str());
    if (snap.ram.size() == ram_size && dump_ram(snap.ram)) std::fprintf(out, "  RAM saved to debug/freeze_ram.bin\n");
    std::fflush(out);
}
