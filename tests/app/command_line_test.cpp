#include <gtest/gtest.h>

#include <vector>

#include "app/command_line.h"
#include "frontend/frontend_state.h"
#include "frontend/launch_options.h"
#include "frontend/scripted_input.h"
#include "runtime/log.h"
#include "services/sim60.h"
#include "tests/support/machine.h"

namespace {

struct Parsed {
    CommandLineResult result;
    LaunchOptions options;
    std::string out;
};

Parsed parse(std::vector<std::string> args) {
    log_mask = 0;
    renderer_override = -1;
    chapter_request = -1;
    screenshot_frames.clear();
    screenshot_prefix.clear();
    press_entries.clear();
    sim60_forced = 0;
    turbo = 0;
    args.insert(args.begin(), "corvanix");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    Parsed p;
    testing::internal::CaptureStdout();
    p.result = parse_command_line(int(argv.size()), argv.data(), p.options);
    p.out = testing::internal::GetCapturedStdout();
    return p;
}

}  // namespace

TEST(CommandLine, OptionValues) {
    EXPECT_EQ(parse({}).options.scale, 0);
    EXPECT_EQ(parse({"--scale", "3"}).options.scale, 3);
    for (const char* bad : {"0", "x", "-4", "1"}) EXPECT_EQ(parse({"--scale", bad}).options.scale, 1) << bad;
    EXPECT_EQ(parse({"--scale", "99999999999999999999"}).options.scale, INT32_MAX);
    EXPECT_EQ(parse({"--cue", "a.cue", "--cue", "b.cue"}).options.cue_path, "b.cue");
    EXPECT_EQ(parse({"--cue", "--log"}).options.cue_path, "--log");  // an argument is taken whatever it looks like

    parse({"--chapter", "2"});
    EXPECT_EQ(chapter_request, 1001);
    parse({"--renderer", "vulkan"});
    EXPECT_EQ(renderer_override, 1);
    parse({"--renderer", "opengl"});
    EXPECT_EQ(renderer_override, 0);
    parse({"--renderer", "OpenGL"});
    EXPECT_EQ(renderer_override, -1);
    parse({"--log", "gpu,cd", "--log", "irq"});
    EXPECT_EQ(log_mask, (1u << 3) | (1u << 4) | (1u << 7));
    parse({"--screenshot", "100,,200", "shot"});
    EXPECT_EQ(screenshot_frames, (std::vector<u64>{100, 0, 200}));
    EXPECT_EQ(screenshot_prefix, "shot");
    parse({"--turbo"});
    EXPECT_TRUE(turbo);
    parse({"--sim60"});
    EXPECT_EQ(sim60_forced, 1);
    parse({"--press", "START@5+2,REWIND@300+60"});
    ASSERT_EQ(press_entries.size(), 2u);
    EXPECT_EQ(press_entries[0].buttons, 0x0008);
    EXPECT_EQ(press_entries[0].first, 5u);
    EXPECT_EQ(press_entries[0].end, 7u);
    EXPECT_EQ(press_entries[1].buttons, 0u);
    EXPECT_EQ(press_entries[1].end, 360u);
    sim60_forced = 0;
    sim60_update_level();
    log_mask = 0;
}

TEST(CommandLine, ExitPaths) {
    struct Case {
        std::vector<std::string> args;
        CommandLineResult result;
    };
    const Case cases[] = {
        {{"--help"}, CommandLineResult::exit_success},
        {{"-h"}, CommandLineResult::exit_success},
        {{"-x", "--help"}, CommandLineResult::exit_failure},  // --help after it is never reached
        {{"--CUE", "a"}, CommandLineResult::exit_failure},
        {{"image.cue"}, CommandLineResult::exit_failure},
        {{"--chapter", "0"}, CommandLineResult::exit_failure},
        {{"--chapter", "-5"}, CommandLineResult::exit_failure},
        {{"--chapter", "2147483000"}, CommandLineResult::exit_failure},  // N + 999 would overflow
        {{"--press", "cross@1"}, CommandLineResult::exit_failure},
        {{"--press", "UP@1,,DOWN@2"}, CommandLineResult::exit_failure},
        {{"--press", "UP@10,"}, CommandLineResult::proceed},
        {{"--log"}, CommandLineResult::missing_argument},
        {{"--screenshot", "1,2"}, CommandLineResult::missing_argument},
        {{"--scale", "2", "--turbo"}, CommandLineResult::proceed},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        EXPECT_EQ(int(p.result), int(c.result)) << c.args[0];
        bool usage = c.result != CommandLineResult::proceed;
        EXPECT_EQ(p.out.starts_with("usage: corvanix [options]\n"), usage) << c.args[0];
    }
    parse({"--screenshot", "7,8"});
    EXPECT_EQ(screenshot_frames, (std::vector<u64>{7, 8}));  // the frames were taken before the usage
}

TEST(CommandLine, UsageIsTwelveLines) {
    testing::internal::CaptureStdout();
    print_usage();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 12);
    EXPECT_NE(out.find("  --screenshot LIST PREFIX  save frames FRAME,FRAME,... as PREFIX_FRAME.bmp (tests)\n"),
              std::string::npos);
    EXPECT_TRUE(out.ends_with("      Enter = Start, Backspace = Select, Tab = fast-forward, Esc = quit\n"));
}
