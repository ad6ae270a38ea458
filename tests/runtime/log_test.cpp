#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/log.h"
#include "runtime/memory.h"
#include "tests/support/machine.h"

TEST(Log, CategoryListsSetTheirBitsOnly) {
    const std::pair<const char*, u32> cases[] = {
        {"gpu,cd,bogus,", (1u << 3) | (1u << 4)},
        {"all", 0xFFFFFFFFu},
        {",,core,,host", 1u | (1u << 10)},
        {"GPU,cdx", 0},
    };
    for (auto [list, mask] : cases) {
        log_mask = 0;
        log_parse(list);
        EXPECT_EQ(log_mask, mask) << list;
    }
    log_mask = 0;
    log_parse("irq");
    log_parse("pad");  // several lists add up
    EXPECT_TRUE(log_enabled(log_irq));
    EXPECT_TRUE(log_enabled(log_pad));
    EXPECT_FALSE(log_enabled(log_core));
    log_mask = 0;
}

TEST(Log, PrefixCountsMinutesSecondsAndTenths) {
    char buf[64];
    log_format_prefix(buf, sizeof buf, 61750, log_irq);
    EXPECT_STREQ(buf, "  1:01.7 [irq] ");
    log_format_prefix(buf, sizeof buf, 3600000 + 5, log_host);
    EXPECT_STREQ(buf, " 60:00.0 [host] ");  // minutes are not wrapped at the hour
}

TEST(RecentEvents, TheRingKeepsThe128NewestOldestFirst) {
    test_machine_reset();
    recent_events_clear();
    for (int i = 1; i <= 129; i++) record_event("event %d", i);
    char entry[160];
    ASSERT_TRUE(recent_event_at(0, entry, sizeof entry));
    EXPECT_STREQ(entry, "0 event 2");
    ASSERT_TRUE(recent_event_at(127, entry, sizeof entry));
    EXPECT_STREQ(entry, "0 event 129");

    recent_events_clear();
    std::string longtext(300, 'x');
    record_event("%s", longtext.c_str());
    recent_event_at(127, entry, sizeof entry);
    EXPECT_EQ(std::strlen(entry), 159u);  // cut to the entry's 160 bytes
}

TEST(FatalErrorDeathTest, ReportsRegistersEventsAndDumpsRam) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child must see this process's folder
    std::string dir = test_temp_dir("fatal");
    EXPECT_EXIT(
        {
            setenv("VELD_NO_DIALOGS", "1", 1);
            std::filesystem::current_path(dir);
            CpuContext* ctx = test_machine_reset();
            ctx->r[31] = 0x80012345;
            ctx->r[8] = 0xABCDEF01;
            ram[0] = 0x77;
            record_event("A0:%02X", 0x39);
            fatal_error("something broke: %d", 42);
        },
        testing::KilledBySignal(SIGABRT),
        "FATAL: something broke: 42\n  cycles=0 ra=80012345 sp=00000000\n  r0  00000000.*\n  r8  ABCDEF01.*"
        "RAM saved to debug/crash_.*_ram.bin\n--- recent events ---\n  0 A0:39");
    bool dumped = false;
    for (const auto& e : std::filesystem::directory_iterator(dir + "/debug")) {
        dumped = e.path().filename().string().starts_with("crash_") && std::filesystem::file_size(e.path()) == ram_size;
        if (dumped) {
            std::ifstream f(e.path(), std::ios::binary);
            EXPECT_EQ(f.get(), 0x77);
        }
    }
    EXPECT_TRUE(dumped);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
}

TEST(FatalErrorDeathTest, BeforeTheContextExistsOnlyTheMessageAndEvents) {
    EXPECT_EXIT(
        {
            setenv("VELD_NO_DIALOGS", "1", 1);
            cpu_published.store(nullptr);
            fatal_error("%s", std::string(2000, 'y').c_str());
        },
        testing::KilledBySignal(SIGABRT), "FATAL: y{1023}\n--- recent events ---");
}
