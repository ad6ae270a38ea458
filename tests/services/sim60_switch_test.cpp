// The 60 Hz simulation's switch: the level taken from the file names the game
// prints, the demo flag, --sim60, the frame rate of 30, the log line on each
// change and the cycle factor.
#include <gtest/gtest.h>

#include "runtime/cpu_context.h"
#include "runtime/settings.h"
#include "services/sim60.h"
#include "tests/support/machine.h"

namespace {

struct Switch {
    const char* what;
    std::string level_before;  // decided before the lines
    u8 forced;
    u8 blocked;
    std::vector<std::string> lines;
    std::string level;
    u8 demo;
    u32 active;
    u32 factor;
    std::string log;  // the lines' log: "" none
};

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

}  // namespace

TEST(Sim60Switch, LevelsFromPrintedLinesTheOptionAndTheFrameRate) {
    const Switch cases[] = {
        {"a level file with spaces", "", 0, 0, {" PRSN_T.TRG "}, "prsn", 0, 1, 1,
         "60 Hz simulation on (level \"prsn\")\n"},
        {"a path before the name", "", 0, 0, {"\\data\\prsn_t.trg"}, "\\data\\prsn", 0, 0, 1, ""},
        {"the suffix alone", "city", 0, 0, {"_t.trg"}, "", 0, 0, 8, "60 Hz simulation off (level \"\")\n"},
        {"a demo file", "prsn", 0, 0, {"DEMO3.DEM"}, "prsn", 1, 1, 1, ""},
        {"a demo, then an unlisted level", "prsn", 0, 0, {"DEMO3.DEM", "moon_t.trg x.dem"}, "moon", 1, 0, 1,
         "60 Hz simulation off (level \"moon\", demo)\n"},
        {"the title picture", "prsn", 0, 0, {"TITLE.BMR"}, "", 0, 0, 8, "60 Hz simulation off (level \"\")\n"},
        {"the title picture and more", "prsn", 0, 0, {"TITLE.BMRxx"}, "prsn", 0, 1, 1, ""},
        {"a short line", "", 0, 0, {".dem", "dem"}, "", 1, 0, 8, ""},
        {"forced on the title", "", 1, 0, {}, "", 0, 1, 1, "60 Hz simulation on (level \"\")\n"},
        {"forced beats the frame rate", "", 1, 1, {"TUBE_T.TRG"}, "tube", 0, 1, 1, "60 Hz simulation on (level \"\")\n"},
        {"a frame rate of 30", "", 0, 1, {"PRSN_T.TRG"}, "prsn", 0, 0, 1, ""},
        {"the same decision twice", "", 0, 0, {"WH_T.TRG", "wh_t.trg"}, "wh", 0, 1, 1,
         "60 Hz simulation on (level \"wh\")\n"},
    };
    const u8 blocked_before = settings_applied.sim60_blocked;
    for (const Switch& c : cases) {
        SCOPED_TRACE(c.what);
        test_machine_reset();
        sim60_forced = 0;
        settings_applied.sim60_blocked = 0;
        sim60_level = c.level_before;
        sim60_demo = 0;
        sim60_update_level();
        sim60_forced = c.forced;
        settings_applied.sim60_blocked = c.blocked;
        testing::internal::CaptureStderr();
        if (c.forced) sim60_update_level();
        for (const std::string& line : c.lines) sim60_level_from_file(line);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(sim60_level, c.level);
        EXPECT_EQ(sim60_demo, c.demo);
        EXPECT_EQ(sim60_active, c.active);
        EXPECT_EQ(cycle_factor, c.factor);
        EXPECT_EQ(count(log, "60 Hz simulation"), c.log.empty() ? 0u : 1u) << log;
        if (!c.log.empty()) EXPECT_NE(log.find(c.log), std::string::npos) << log;
    }
    sim60_forced = 0;
    settings_applied.sim60_blocked = blocked_before;
    sim60_level.clear();
    sim60_update_level();
}

TEST(Sim60Switch, TheListedLevels) {
    for (const char* name : {"wh", "war", "bst", "prsn", "sewr", "city", "roof", "grav", "pest", "tube", "death"})
        EXPECT_TRUE(sim60_level_listed(name)) << name;
    for (const char* name : {"", "PRSN", "prsn_t", "pris", "deat", "title.bmr"})
        EXPECT_FALSE(sim60_level_listed(name)) << name;
}
