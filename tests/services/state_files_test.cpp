// State files: paths, saves through a temporary file, loads checked whole
// before they touch the machine, and the resume through run_game.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <regex>

#include "app/startup.h"
#include "devices/gpu_state.h"
#include "devices/machine.h"
#include "frontend/frontend.h"
#include "frontend/toast.h"
#include "runtime/memory.h"
#include "runtime/nonlocal.h"
#include "runtime/reset_after_load.h"
#include "runtime/service_hooks.h"
#include "services/chapters.h"
#include "tests/support/hook_recorders.h"
#include "services/save_state.h"
#include "services/sim60.h"
#include "services/state_files.h"
#include "services/state_resume.h"
#include "tests/services/state_machine.h"
#include "tests/support/machine.h"
#include "tests/support/saves_folder.h"

namespace fs = std::filesystem;

namespace {

std::vector<u8> read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(f), {});
}

void write_file(const std::string& path, const std::vector<u8>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void put_u32(std::vector<u8>& bytes, size_t at, u32 v) { std::memcpy(bytes.data() + at, &v, 4); }

// The state bytes with the context's next-event deadline blanked: a load
// recomputes it from the event slots.
std::vector<u8> without_deadline(std::vector<u8> bytes) {
    std::memset(bytes.data() + 16 + offsetof(CpuContext, deadline), 0, 8);
    return bytes;
}

// Where each part of a state of this machine begins: the sections in order,
// then 'END!', then the trailer.
std::vector<size_t> part_offsets() {
    std::vector<size_t> at = {16 + sizeof(CpuContext)};
    for (const Component& c : machine_components) {
        if (!c.tag) continue;
        StateStream s = state_writer();
        c.serialize(s);
        at.push_back(at.back() + s.buffer.size());
    }
    at.push_back(at.back() + 4);
    return at;
}

class StateFiles : public ::testing::Test {
protected:
    InTempFolder folder{"state_files"};
    CpuContext* ctx = test_machine_reset();
    void TearDown() override {
        frame_services_seen = FrameServicesSeen{};
        test_machine_reset();
    }
    // Runs a pending load; true when it loaded (left by StateLoaded).
    bool run_load(std::string* log = nullptr) {
        testing::internal::CaptureStderr();
        bool loaded = false;
        try {
            state_load_file(ctx);
        } catch (const StateLoaded&) {
            loaded = true;
        }
        const std::string text = testing::internal::GetCapturedStderr();
        if (log) *log = text;
        return loaded;
    }
};

TEST_F(StateFiles, IndexesNameTheirFiles) {
    EXPECT_EQ(state_path(5), "saves/slot5.state");
    EXPECT_EQ(state_path(12), "saves/slot12.state");
    EXPECT_EQ(state_path(98), "saves/slot98.state");
    EXPECT_EQ(state_path(0), "saves/autosave.sav");
    EXPECT_TRUE(fs::is_directory("saves"));
    pending_chapter_path = "saves/chapters/07 prsn_t Start.state";
    EXPECT_EQ(state_path(999), pending_chapter_path);

    EXPECT_EQ(state_path(1000), "saves/chapters/none");
    EXPECT_FALSE(state_slot_exists(5));
    EXPECT_EQ(state_file_date_text(5), "empty");
    ASSERT_TRUE(save_state_to_file(5, ctx, state_resume_site));
    EXPECT_TRUE(state_slot_exists(5));
    const std::string date = state_file_date_text(5);
    EXPECT_TRUE(std::regex_match(date, std::regex(R"(20\d\d-[01]\d-[0-3]\d [0-2]\d:[0-5]\d)"))) << date;

    // The settings screen reaches them through the hooks.
    EXPECT_TRUE(service_hooks.state_slot_exists(5));
    EXPECT_EQ(service_hooks.state_file_date_text(5), date);
    service_hooks.request_state_save(9);
    EXPECT_EQ(pending_save, 9);
    service_hooks.request_state_load(0);
    EXPECT_EQ(autosave_load_requested, 1);
    EXPECT_EQ(pending_load, -1);
}

TEST_F(StateFiles, ASaveReplacesTheSlotAndAStaleTemporaryFile) {
    seed_machine(ctx, 11);
    fs::create_directories("saves");
    write_file("saves/slot5.state", {1, 2, 3});
    write_file("saves/slot5.state.tmp", std::vector<u8>(5000, 0xEE));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(save_state_to_file(5, ctx, state_resume_site));
    const std::string log = testing::internal::GetCapturedStderr();
    const std::vector<u8> expected = machine_state(ctx);
    EXPECT_TRUE(read_file("saves/slot5.state") == expected);
    EXPECT_FALSE(fs::exists("saves/slot5.state.tmp"));
    EXPECT_NE(log.find("saved state to saves/slot5.state (" + std::to_string(expected.size() / 1024) + " KB)"),
              std::string::npos)
        << log;
}

TEST_F(StateFiles, AFailedSaveKeepsTheOldSlotByteForByte) {
    struct Case {
        const char* name;
        std::function<void()> block, unblock;
    };
    const std::vector<Case> cases = {
        {"temporary name taken by a folder", [] { fs::create_directory("saves/slot5.state.tmp"); },
         [] { fs::remove("saves/slot5.state.tmp"); }},
        {"slot name taken by a folder", [] {}, [] {}},
        {"saves read-only", [] { chmod("saves", 0555); }, [] { chmod("saves", 0755); }},
    };
    for (const Case& c : cases) {
        if (std::string(c.name) == "saves read-only" && geteuid() == 0) continue;  // root writes anyway
        SCOPED_TRACE(c.name);
        fs::create_directories("saves");
        fs::remove_all("saves/slot5.state");
        const bool folder_slot = std::string(c.name) == "slot name taken by a folder";
        std::vector<u8> old = {9, 8, 7, 6};
        if (folder_slot) fs::create_directories("saves/slot5.state/inside");
        else write_file("saves/slot5.state", old);
        c.block();
        seed_machine(ctx, 12);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(save_state_to_file(5, ctx, state_resume_site));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("could not save state"), std::string::npos) << log;
        c.unblock();
        if (folder_slot) {
            EXPECT_TRUE(fs::is_directory("saves/slot5.state/inside"));
            fs::remove_all("saves/slot5.state");
        } else {
            EXPECT_TRUE(read_file("saves/slot5.state") == old);
        }
        EXPECT_FALSE(fs::exists("saves/slot5.state.tmp"));
    }
}

// Every kind of bad file: its log line and the toast, and the machine as it was.
TEST_F(StateFiles, ABadFileIsReportedAndLeavesTheMachineAsItWas) {
    seed_machine(ctx, 3);
    sim60_level = "prsn";
    const std::vector<u8> good = machine_state(ctx);
    const std::vector<size_t> at = part_offsets();  // sections..., 'END!', trailer
    const size_t end_tag = at[at.size() - 2], trailer = at.back();
    const size_t gpu = at[2];
    const size_t fifo_count =
        gpu + 4 + sizeof(u16) * vram_pixels + sizeof(GpuDrawState) + sizeof(GpuDisplayState) + 1;

    const std::string not_compatible = "saves/slot5.state is not a compatible save state";
    const std::string damaged = "saves/slot5.state is damaged; nothing was loaded";
    struct Case {
        std::string name;
        std::function<void()> make;
        std::string line;
    };
    auto file = [](std::vector<u8> bytes) { return [bytes] { write_file("saves/slot5.state", bytes); }; };
    auto changed = [&](std::function<void(std::vector<u8>&)> change) {
        std::vector<u8> bytes = good;
        change(bytes);
        return file(bytes);
    };
    auto cut = [&](size_t n) { return file({good.begin(), good.begin() + long(n)}); };
    std::vector<Case> cases = {
        {"empty", file({}), not_compatible},
        {"10 bytes", file({'V', 'R', 'T', 'Q', 2, 0, 0, 0, 0, 0}), not_compatible},
        {"a PNG", file({0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 1, 0}),
         not_compatible},
        {"a folder", [] { fs::create_directory("saves/slot5.state"); }, not_compatible},
        {"a FIFO", [] { ASSERT_EQ(mkfifo("saves/slot5.state", 0644), 0); }, not_compatible},
        {"70 MB", [&] {
             write_file("saves/slot5.state", good);
             fs::resize_file("saves/slot5.state", 70u << 20);
         }, not_compatible},
        {"another build", changed([](std::vector<u8>& b) { b[8] ^= 0xFF; }), not_compatible},
        {"version 1", changed([](std::vector<u8>& b) { b[4] = 1; }), not_compatible},
        {"resume address 0", changed([](std::vector<u8>& b) { put_u32(b, 12, 0); }), damaged},
        {"'GPU ' tag altered", changed([&](std::vector<u8>& b) { b[gpu] ^= 0x20; }), damaged},
        {"GPU FIFO count 0xFFFFFFFF", changed([&](std::vector<u8>& b) { put_u32(b, fifo_count, 0xFFFFFFFF); }),
         damaged},
        {"'END!' altered", changed([&](std::vector<u8>& b) { b[end_tag] = '?'; }), damaged},
        {"trailer tag altered", changed([&](std::vector<u8>& b) { b[trailer] = '?'; }), damaged},
        {"level name length 0xFFFFFFF0", changed([&](std::vector<u8>& b) { put_u32(b, trailer + 4, 0xFFFFFFF0); }),
         damaged},
        {"demo flag 2", changed([](std::vector<u8>& b) { b.back() = 2; }), damaged},
        {"a byte after the trailer", changed([](std::vector<u8>& b) { b.push_back(0); }), damaged},
        {"three bytes after 'END!'", cut(trailer + 3), damaged},
        {"cut after the identifier", cut(12), damaged},
        {"cut in the trailer's name", cut(trailer + 8 + 2), damaged},
    };
    // A level name longer than any level's.
    {
        std::vector<u8> b(good.begin(), good.begin() + long(trailer) + 4);
        const std::vector<u8> name(256, 'a');
        b.resize(b.size() + 4);
        put_u32(b, b.size() - 4, 256);
        b.insert(b.end(), name.begin(), name.end());
        b.push_back(0);
        cases.push_back({"level name of 256 bytes", file(b), damaged});
    }
    for (size_t i = 0; i + 1 < at.size(); i++) cases.push_back({"cut at part " + std::to_string(i), cut(at[i]), damaged});
    std::mt19937 rng(2024);
    for (int i = 0; i < 6; i++) {
        const size_t n = 16 + rng() % (trailer - 16);
        cases.push_back({"cut at " + std::to_string(n), cut(n), damaged});
    }

    ctx = test_machine_reset();
    seed_machine(ctx, 4);
    sim60_level = "city";
    const std::vector<u8> before = machine_state(ctx);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("saves");
        fs::create_directories("saves");
        c.make();
        toast_text.clear();
        request_state_load(5);
        std::string log;
        EXPECT_FALSE(run_load(&log));
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        EXPECT_EQ(toast_text, "Could not load that save");
        EXPECT_TRUE(machine_state(ctx) == before);
    }

    // A missing file has no line of its own beyond the toast's.
    fs::remove_all("saves");
    toast_text.clear();
    request_state_load(5);
    EXPECT_FALSE(run_load());
    EXPECT_EQ(toast_text, "Could not load that save");
    EXPECT_TRUE(machine_state(ctx) == before);

    // The good file itself, and the same file ending at 'END!', load.
    for (const std::vector<u8>& bytes : {good, std::vector<u8>(good.begin(), good.begin() + long(trailer))}) {
        fs::create_directories("saves");
        write_file("saves/slot5.state", bytes);
        request_state_load(5);
        EXPECT_TRUE(run_load());
    }
}

TEST_F(StateFiles, ALoadReplacesTheMachineAndLeavesForTheResumePoint) {
    seed_machine(ctx, 21);
    ASSERT_TRUE(save_state_to_file(5, ctx, state_resume_site));
    const std::vector<u8> saved = read_file("saves/slot5.state");
    ctx = test_machine_reset();
    seed_machine(ctx, 22);
    static std::string ran;
    ran.clear();
    reset_after_load_add([] { ran += "reset;"; });

    request_state_load(5);
    std::string log;
    ASSERT_TRUE(run_load(&log));
    EXPECT_TRUE(without_deadline(machine_state(ctx)) == without_deadline(saved));
    EXPECT_EQ(ran, "reset;");
    EXPECT_EQ(toast_text, "State 5 loaded");
    EXPECT_EQ(pending_load, -1);
    u32 address = 0;
    ASSERT_TRUE(state_resume_point(address));
    EXPECT_EQ(address, state_resume_site);
    EXPECT_FALSE(state_resume_point(address));  // handed over once
}

TEST_F(StateFiles, ABossCheckpointPutsBackTheLivesAndSaysSo) {
    ram_write32(0x800FF874, 5);
    ASSERT_TRUE(save_state_to_file(98, ctx, state_resume_site));
    pending_boss_lives = 2;
    request_state_load(98);
    std::string log;
    ASSERT_TRUE(run_load(&log));
    EXPECT_EQ(ram_read32(0x800FF874), 2u);
    EXPECT_EQ(pending_boss_lives, -1);
    EXPECT_EQ(boss_checkpoint_restored, 1);
    const size_t slot = log.find("State 98 loaded"), boss = log.find("Boss checkpoint");
    ASSERT_NE(slot, std::string::npos) << log;
    ASSERT_NE(boss, std::string::npos) << log;
    EXPECT_LT(slot, boss);

    // Without pending lives the state's own count stays.
    request_state_load(98);
    ASSERT_TRUE(run_load());
    EXPECT_EQ(ram_read32(0x800FF874), 5u);
}

TEST_F(StateFiles, ChaptersAreTakenOncePerCheckpointInOrder) {
    EXPECT_TRUE(chapter_files().empty());
    chapter_take("prsn_t", "Re_Start_Prsn", ctx, state_resume_site);
    chapter_take("grav_t", "Grav_Start", ctx, state_resume_site);
    chapter_take("prsn_t", "Re_Start_Prsn", ctx, state_resume_site);  // exists: nothing written
    chapter_take("city_t", "Re_Start_City", ctx, state_resume_site);
    chapter_take("sewr_t", "Pipe_Room", ctx, state_resume_site);
    EXPECT_EQ(chapter_files(), (std::vector<std::string>{
                                   "saves/chapters/01 prsn_t Re_Start_Prsn.state",
                                   "saves/chapters/02 grav_t Grav_Start.state",
                                   "saves/chapters/03 city_t Re_Start_City.state",
                                   "saves/chapters/04 sewr_t Pipe_Room.state",
                               }));
    EXPECT_EQ(chapter_list(), (std::vector<std::string>{"1: Start (prsn)", "2: Grav_Start (grav)",
                                                         "3: Start (city)", "4: Pipe_Room (sewr)"}));
    EXPECT_EQ(service_hooks.chapter_list(), chapter_list());

    // Chapter 1000 + i loads the i-th; past the last there is none.
    request_state_load(1002);
    ASSERT_TRUE(run_load());
    EXPECT_EQ(toast_text, "Chapter 3 loaded");
    EXPECT_EQ(state_path(1004), "saves/chapters/none");
    request_state_load(1004);
    EXPECT_FALSE(run_load());
    EXPECT_EQ(toast_text, "Could not load that save");
}

TEST_F(StateFiles, ChapterNamesFromGameMemoryStayInsideTheirFolder) {
    chapter_take("../..", "a b/c\\d:e*\x01", ctx, state_resume_site);
    chapter_take("lvl-2", "Plain_Name-9", ctx, state_resume_site);
    EXPECT_EQ(chapter_files(), (std::vector<std::string>{"saves/chapters/01 _____ a_b_c_d_e__.state",
                                                          "saves/chapters/02 lvl-2 Plain_Name-9.state"}));
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);  // saves/ alone
}

TEST_F(StateFiles, ChaptersPast99KeepTheirOrderAndTheirNames) {
    fs::create_directories("saves/chapters");
    for (int i = 1; i <= 99; i++) {
        char name[64];
        std::snprintf(name, sizeof name, "saves/chapters/%02d lvl cp%d.state", i, i);
        write_file(name, {});
    }
    write_file("saves/chapters/notes.txt", {});
    write_file("saves/chapters/stray.state", {});
    chapter_take("lvl", "cp100", ctx, state_resume_site);
    chapter_take("lvl", "cp100", ctx, state_resume_site);  // exists, past the first space
    chapter_take("lvl", "cp7", ctx, state_resume_site);    // exists
    const std::vector<std::string> files = chapter_files();
    ASSERT_EQ(files.size(), 101u);
    EXPECT_EQ(files[0], "saves/chapters/01 lvl cp1.state");
    EXPECT_EQ(files[98], "saves/chapters/99 lvl cp99.state");
    EXPECT_EQ(files[99], "saves/chapters/101 lvl cp100.state");  // the 101st file (stray counts)
    EXPECT_EQ(files[100], "saves/chapters/stray.state");        // no number: last
    EXPECT_EQ(chapter_list()[99], "100: cp100 (lvl)");
}

// Both places a load is taken, the front end's frame tail and the game's
// frame services, leave for main's resume point, which goes on at the state's
// resume address.
TEST_F(StateFiles, LoadsFromTheFrameTailAndTheFrameServicesResumeThroughRunGame) {
    struct Stop {};
    static u32 resumed_ram_word;
    static int resumes;
    constexpr u32 entry = 0x80011000;
    seed_machine(ctx, 31);
    ram_write32(0x80020000, 0xC0FFEE01);
    ASSERT_TRUE(save_state_to_file(7, ctx, state_resume_site));

    for (int from_frame_services = 0; from_frame_services < 2; from_frame_services++) {
        SCOPED_TRACE(from_frame_services ? "frame services" : "frame tail");
        ctx = test_machine_reset();
        resumes = 0;
        frame_services_seen.probe = [](CpuContext* c) { state_load_file(c); };
        test_functions({
            {entry, 0,
             from_frame_services
                 ? +[](CpuContext* c) {
                       request_state_load(7);
                       service_hooks.frame_services(c, state_resume_site);
                   }
                 : +[](CpuContext*) {
                       request_state_load(7);
                       frontend_end_frame(GpuDisplayInfo{gpu_vram, 0, 0, 320, 240, 0, 1});
                   }},
            {state_resume_site, 0,
             [](CpuContext*) {
                 resumes++;
                 resumed_ram_word = ram_read32(0x80020000);
                 throw Stop{};
             }},
        });
        EXPECT_THROW(run_game(ctx, entry), Stop);
        EXPECT_EQ(resumes, 1);
        EXPECT_EQ(resumed_ram_word, 0xC0FFEE01u);
    }
}

}  // namespace
