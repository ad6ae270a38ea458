#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/startup.h"
#include "runtime/memory.h"
#include "runtime/nonlocal.h"
#include "services/state_resume.h"
#include "tests/support/machine.h"

namespace fs = std::filesystem;

namespace {

void touch(const fs::path& p) { std::ofstream(p) << "x"; }

std::vector<u8> boot_file(u32 pc, u32 text_addr, u32 text_size) {
    std::vector<u8> f(0x800 + text_size, 0);
    std::memcpy(f.data(), "PS-X EXE", 8);
    auto put = [&](size_t off, u32 v) { std::memcpy(f.data() + off, &v, 4); };
    put(0x10, pc);
    put(0x14, 0x800feebc);
    put(0x18, text_addr);
    put(0x1C, text_size);
    for (u32 i = 0; i < text_size; i++) f[0x800 + i] = u8(i * 13);
    return f;
}

FunctionTable table_for(u32 digest) {
    return FunctionTable{nullptr, {0, 0x80010000, 0x1000, digest}, 0x80011000};
}

}  // namespace

TEST(DiscImageChoice, FirstCueByPathElseFirstBin) {
    struct Case {
        std::vector<std::string> files;
        std::string chosen;
    };
    const Case cases[] = {
        {{"b.cue", "a.bin"}, "b.cue"},
        {{"B.CUE", "a.cue"}, "B.CUE"},  // upper case sorts first; the extension is compared in lower case
        {{"x.cue2", "x.cu", "z.bin", "y.bin"}, "y.bin"},
        {{"notes.txt"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        std::string dir = test_temp_dir("choice");
        for (const auto& f : c.files) touch(fs::path(dir) / f);
        std::string chosen = choose_disc_image(dir);
        EXPECT_EQ(chosen.empty() ? "" : fs::path(chosen).filename().string(), c.chosen);
    }
    std::string dir = test_temp_dir("choice_dir");
    fs::create_directories(fs::path(dir) / "folder.bin");  // only the extension counts
    EXPECT_EQ(fs::path(choose_disc_image(dir)).filename(), "folder.bin");
}

TEST(BootExecutable, ChecksMagicLayoutAndDigestOrEntryPoint) {
    std::vector<u8> good = boot_file(0x80011000, 0x80010000, 0x1000);
    u32 digest = 0;
    EXPECT_EQ(check_boot_executable(good, table_for(0), digest), BootCheck::ok);
    u32 real = digest;
    EXPECT_EQ(real, fnv1a32(good.data() + 0x800, 0x1000));
    EXPECT_EQ(check_boot_executable(good, table_for(real), digest), BootCheck::ok);

    std::vector<u8> one_byte = good;
    one_byte[0x900] ^= 1;
    EXPECT_EQ(check_boot_executable(one_byte, table_for(real), digest), BootCheck::mismatch);
    EXPECT_EQ(check_boot_executable(boot_file(0x80011004, 0x80010000, 0x1000), table_for(0), digest),
              BootCheck::mismatch);  // unpinned digest: the entry point must match
    EXPECT_EQ(check_boot_executable(boot_file(0x80011000, 0x80020000, 0x1000), table_for(0), digest),
              BootCheck::mismatch);
    EXPECT_EQ(check_boot_executable(boot_file(0x80011000, 0x80010000, 0x800), table_for(0), digest),
              BootCheck::mismatch);
    std::vector<u8> not_exe = good;
    not_exe[3] = 'Y';
    EXPECT_EQ(check_boot_executable(not_exe, table_for(0), digest), BootCheck::not_exe);
    std::vector<u8> short_file(good.begin(), good.begin() + 0x900);
    EXPECT_EQ(check_boot_executable(short_file, table_for(0), digest), BootCheck::mismatch);
    EXPECT_EQ(check_boot_executable(std::vector<u8>(10, 0), table_for(0), digest), BootCheck::not_exe);
}

namespace {

// The program, copied into a fresh folder (start-up enters its own folder).
std::string program_in(const std::string& name) {
    std::string dir = test_temp_dir(name);
    fs::copy_file(fs::path(CORVANIX_BINARY_DIR) / "corvanix", fs::path(dir) / "corvanix");
    return dir;
}

}  // namespace

TEST(Program, HelpAndBadOptions) {
    std::string out;
    EXPECT_EQ(run_command(std::string(CORVANIX_BINARY_DIR) + "/corvanix --help", &out), 0);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 12);
    EXPECT_EQ(run_command(std::string(CORVANIX_BINARY_DIR) + "/corvanix --bogus", &out), 1);
    EXPECT_TRUE(out.starts_with("usage: corvanix"));
    EXPECT_EQ(run_command(std::string(CORVANIX_BINARY_DIR) + "/corvanix --cue", &out), 1);
}

TEST(Program, WithoutADiscImageItSaysSoAndTouchesNothingElse) {
    std::string dir = program_in("nodisc");
    std::string out;
    EXPECT_EQ(run_command("VELD_NO_DIALOGS=1 " + dir + "/corvanix", &out), 1);
    EXPECT_NE(out.find("The game disc was not found.\n\nPut your own copy of Dreadfall (USA) in the \"assets/image\""),
              std::string::npos)
        << out;
    EXPECT_TRUE(fs::is_directory(fs::path(dir) / "assets/image"));
    EXPECT_TRUE(fs::is_directory(fs::path(dir) / "assets/replacements/textures"));
    EXPECT_TRUE(fs::is_directory(fs::path(dir) / "assets/replacements/fmvs"));
    EXPECT_FALSE(fs::exists(fs::path(dir) / "saves"));
}

TEST(Program, WithStandardErrorNowhereTheLogGoesToAFile) {
    std::string dir = program_in("logfile");
    EXPECT_EQ(run_command("(VELD_NO_DIALOGS=1 " + dir + "/corvanix --log core 2>/dev/null </dev/null)"), 1);
    std::ifstream f(fs::path(dir) / "debug/corvanix.log");
    std::stringstream ss;
    ss << f.rdbuf();
    EXPECT_NE(ss.str().find("The game disc was not found."), std::string::npos);
}

namespace {

// The game as the resume test plays it: the entry point is left by a state
// load; the state's resume address runs natively and leaves ra at code that
// is interpreted and hands over to a native, which a second load without a
// pending state leaves.
constexpr u32 entry_addr = 0x80011000;
constexpr u32 resume_addr = 0x80012000;
constexpr u32 kept_ra = 0x80013000;
constexpr u32 last_addr = 0x80014000;

void game_entry(CpuContext* ctx) {
    resume_address = resume_addr;
    resume_pending = 1;
    ctx->r[31] = kept_ra;  // the return address the loaded state holds
    throw StateLoaded{};
}
void resumed_routine(CpuContext* ctx) {
    std::fprintf(stderr, "resumed at %08X with ra=%08X\n", resume_addr, ctx->r[31]);
    ctx->r[2] = 41;
}
void last_routine(CpuContext* ctx) {
    std::fprintf(stderr, "continued with v0=%u\n", ctx->r[2]);
    throw StateLoaded{};
}

}  // namespace

TEST(RunGameDeathTest, AStateLoadContinuesAtItsResumeAddressAndALoadWithoutOneIsFatal) {
    EXPECT_DEATH(
        {
            CpuContext* ctx = test_machine_reset();
            test_functions({{entry_addr, 0, game_entry}, {resume_addr, 0, resumed_routine}, {last_addr, 0, last_routine}});
            // At the kept return address: v0 += 1, then a jump to a native routine.
            ram_write32(kept_ra, 0x24420001);                            // addiu v0, v0, 1
            ram_write32(kept_ra + 4, 0x08000000 | ((last_addr >> 2) & 0x3FFFFFF));  // j last_addr
            ram_write32(kept_ra + 8, 0);
            run_game(ctx, entry_addr);
        },
        "resumed at 80012000 with ra=80013000\n.*interpreting unrecompiled code at 80013000 \\(intra-function "
        "jump\\)\ncontinued with v0=42\nFATAL: resumed without a loaded state");
}
