// The freeze and stall watchdog: its tick over simulated seconds and its report
// from a snapshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/watchdog_thread.h"
#include "devices/cdrom.h"
#include "runtime/memory.h"
#include "tests/support/machine.h"

namespace fs = std::filesystem;

namespace {

// One simulated second: whether a frame ended, whether a new image was shown,
// whether a modal screen is open, whether the context is published.
struct Second {
    bool frame, image, modal, published;
};

// Runs the seconds through the tick; returns the seconds (1-based) with a report.
std::vector<std::pair<int, WatchdogVerdict>> watch(const std::vector<Second>& seconds) {
    WatchdogState state;
    u64 frames = 0, images = 0;
    std::vector<std::pair<int, WatchdogVerdict>> reports;
    for (size_t i = 0; i < seconds.size(); i++) {
        frames += seconds[i].frame;
        images += seconds[i].image;
        WatchdogVerdict v = watchdog_tick(state, frames, images, seconds[i].modal, seconds[i].published);
        if (v != WatchdogVerdict::none) reports.emplace_back(int(i + 1), v);
    }
    return reports;
}

std::vector<Second> repeat(int n, Second s) { return std::vector<Second>(size_t(n), s); }

std::vector<Second> operator+(std::vector<Second> a, const std::vector<Second>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Second running{true, true, false, true};
const Second frozen{false, false, false, true};
const Second same_image{true, false, false, true};
const Second in_settings{false, false, true, true};

using Reports = std::vector<std::pair<int, WatchdogVerdict>>;

}  // namespace

TEST(WatchdogTick, ReportsAFreezeAndAStallOnceEach) {
    // 20 seconds without a frame: one freeze, after 8 of them.
    EXPECT_EQ(watch(repeat(5, running) + repeat(20, frozen)), (Reports{{13, WatchdogVerdict::freeze}}));
    // 40 seconds of frames that show the same image: one stall, after 15.
    EXPECT_EQ(watch(repeat(5, running) + repeat(40, same_image)), (Reports{{20, WatchdogVerdict::stall}}));
    // A new frame starts the freeze count again; a new image the stall count.
    EXPECT_EQ(watch(repeat(7, frozen) + repeat(1, running) + repeat(8, frozen)), (Reports{{16, WatchdogVerdict::freeze}}));
    EXPECT_EQ(watch(repeat(14, same_image) + repeat(1, running) + repeat(15, same_image)),
              (Reports{{30, WatchdogVerdict::stall}}));
}

TEST(WatchdogTick, ModalScreensAndAnUnpublishedContextGiveNoReport) {
    // A minute in the settings screen, then counting starts from 0.
    EXPECT_EQ(watch(repeat(60, in_settings) + repeat(8, frozen)), (Reports{{68, WatchdogVerdict::freeze}}));
    // Before the context is published nothing is reported, however long.
    EXPECT_EQ(watch(repeat(100, Second{false, false, false, false})), Reports{});
    // The first tick finds both previous counts unset and starts at 0.
    EXPECT_EQ(watch(repeat(9, frozen)), (Reports{{9, WatchdogVerdict::freeze}}));
}

TEST(WatchdogReport, WritesRegistersStackCandidatesDriveAndRam) {
    fs::path old = fs::current_path();
    fs::current_path(test_temp_dir("watchdog_report"));

    WatchdogSnapshot snap{};
    for (int i = 0; i < 32; i++) snap.r[i] = 0x01010101u * u32(i);
    snap.r[29] = 0x801FFF00;
    snap.r[31] = 0x80012344;
    snap.cycles = 123456789;
    snap.ram.assign(ram_size, 0);
    auto put = [&](u32 off, u32 v) { std::memcpy(snap.ram.data() + off, &v, 4); };
    put(0x1FFF00, 0x80045678);  // a return address
    put(0x1FFF04, 0x80045679);  // not a multiple of 4
    put(0x1FFF08, 0x800A0000);  // past the game's code
    put(0x1FFF0C, 0x80010000);
    put(0x1FFEFC, 0x80020000);  // below sp
    put(0x1FFFFC, 0x80030000);  // the last word of RAM

    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    watchdog_report(out, "STALL: frames run but no new image for 15 s", 777, true, snap);
    std::fclose(out);
    std::string report(text, size);
    std::free(text);

    EXPECT_EQ(report,
              "STALL: frames run but no new image for 15 s at frame 777, cycles=123456789 ra=80012344 sp=801FFF00\n"
              "  r0  00000000 01010101 02020202 03030303 04040404 05050505 06060606 07070707\n"
              "  r8  08080808 09090909 0A0A0A0A 0B0B0B0B 0C0C0C0C 0D0D0D0D 0E0E0E0E 0F0F0F0F\n"
              "  r16 10101010 11111111 12121212 13131313 14141414 15151515 16161616 17171717\n"
              "  r24 18181818 19191919 1A1A1A1A 1B1B1B1B 1C1C1C1C 801FFF00 1E1E1E1E 80012344\n"
              "  stack: 80045678 80010000 80030000\n"
              "  drive: " + cd_status_text() + "\n"
              "  RAM saved to debug/freeze_ram.bin\n");
    EXPECT_EQ(fs::file_size("debug/freeze_ram.bin"), u64(ram_size));

    // A freeze has no drive line; a stack near the end of RAM stops at its last word.
    snap.r[29] = 0x801FFFF8;
    out = open_memstream(&text, &size);
    watchdog_report(out, "FREEZE: no frame for 8 s", 1, false, snap);
    std::fclose(out);
    report.assign(text, size);
    std::free(text);
    fs::current_path(old);
    EXPECT_NE(report.find("  stack: 80030000\n  RAM saved"), std::string::npos) << report;
    EXPECT_EQ(report.find("drive:"), std::string::npos);
}
