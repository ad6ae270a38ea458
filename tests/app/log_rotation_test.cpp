#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "app/log_rotation.h"
#include "tests/support/machine.h"

namespace fs = std::filesystem;

namespace {

void write_file(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

struct InFolder {
    fs::path old;
    explicit InFolder(const std::string& dir) : old(fs::current_path()) { fs::current_path(dir); }
    ~InFolder() { fs::current_path(old); }
};

}  // namespace

TEST(LogRotation, ALogWithAFatalReportBecomesACrashLog) {
    std::string dir = test_temp_dir("rotation_crash");
    InFolder in(dir);
    write_file("debug/corvanix.log", "line\n  FATAL: it broke\n");
    write_file("debug/corvanix.old.log", "quiet run\n");
    log_rotate();
    std::set<std::string> debug = names_in("debug");
    int crash_logs = 0;
    for (const auto& n : debug) crash_logs += n.starts_with("crash_") && n.ends_with(".log");
    EXPECT_EQ(crash_logs, 1);
    EXPECT_FALSE(debug.count("corvanix.log"));
    EXPECT_FALSE(debug.count("logs"));             // a crash log is not moved to logs/
    EXPECT_TRUE(debug.count("corvanix.old.log"));  // looked at, never moved
}

TEST(LogRotation, TheTenNewestLogsAreKept) {
    std::string dir = test_temp_dir("rotation_keep");
    InFolder in(dir);
    for (int i = 0; i < 11; i++)
        write_file("debug/logs/corvanix_2020010" + std::to_string(i / 10) + "_00000" + std::to_string(i % 10) + ".log",
                   "old");
    write_file("debug/logs/notes.txt", "keep me");
    write_file("debug/corvanix.log", "the last run\n");
    log_rotate();
    std::set<std::string> logs = names_in("debug/logs");
    EXPECT_EQ(logs.size(), 11u);  // ten .log files and the notes
    EXPECT_TRUE(logs.count("notes.txt"));
    EXPECT_FALSE(logs.count("corvanix_20200100_000000.log"));  // the two oldest went
    EXPECT_FALSE(logs.count("corvanix_20200100_000001.log"));
    EXPECT_TRUE(logs.count("corvanix_20200100_000002.log"));
    EXPECT_FALSE(names_in("debug").count("corvanix.log"));
}

TEST(LogRotation, TheLastLogMovesToLogsWithoutOverwritingOneOfTheSameTime) {
    std::string dir = test_temp_dir("rotation_same");
    InFolder in(dir);
    write_file("debug/corvanix.log", "first\n");
    log_rotate();
    write_file("debug/corvanix.log", "second\n");
    // Give the second log the first one's time stamp.
    fs::path first = *fs::directory_iterator("debug/logs");
    fs::last_write_time("debug/corvanix.log", fs::last_write_time(first));
    log_rotate();
    EXPECT_EQ(names_in("debug/logs").size(), 2u);
}

TEST(LogRotation, CrashMarkersAreFoundAcrossChunkBoundaries) {
    std::string dir = test_temp_dir("rotation_scan");
    std::string big(65536 - 3, 'a');
    write_file(dir + "/a.log", big + "NATIVE CRASH: here");
    write_file(dir + "/b.log", big + "FATA");
    write_file(dir + "/c.log", std::string(200000, 'b') + "FATAL");
    EXPECT_TRUE(log_file_has_crash((dir + "/a.log").c_str()));
    EXPECT_FALSE(log_file_has_crash((dir + "/b.log").c_str()));
    EXPECT_TRUE(log_file_has_crash((dir + "/c.log").c_str()));
    EXPECT_FALSE(log_file_has_crash((dir + "/missing.log").c_str()));
}

TEST(LogRotation, StandardErrorToTheNullDeviceNeedsALogFile) {
    pid_t pid = fork();
    if (pid == 0) {
        bool before = stderr_needs_log_file();
        freopen("/dev/null", "w", stderr);
        _exit(!before && stderr_needs_log_file() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
