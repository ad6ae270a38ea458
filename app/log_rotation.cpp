#include "app/log_rotation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

bool stderr_needs_log_file() {
    struct stat st {};
    if (fstat(2, &st) != 0) return true;
    if (S_ISCHR(st.st_mode) && !isatty(2)) {
        struct stat null_st {};
        if (stat("/dev/null", &null_st) == 0 && null_st.st_rdev == st.st_rdev) return true;
    }
    return false;
}

bool log_file_has_crash(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    static const char* const needles[] = {"FATAL", "NATIVE CRASH"};
    constexpr size_t keep = 11;  // longest needle minus one, carried across chunks
    char buf[65536 + keep];
    size_t carried = 0;
    bool found = false;
    while (!found) {
        size_t n = std::fread(buf + carried, 1, sizeof buf - carried, f);
        if (n == 0) break;
        size_t len = carried + n;
        for (const char* needle : needles) {
            size_t nl = std::strlen(needle);
            if (std::search(buf, buf + len, needle, needle + nl) != buf + len) found = true;
        }
        carried = std::min(keep, len);
        std::memmove(buf, buf + len - carried, carried);
    }
    std::fclose(f);
    return found;
}

namespace {

std::string time_stamp_of(const fs::path& p) {
    struct stat st {};
    std::time_t t = 0;
    if (stat(p.c_str(), &st) == 0) t = st.st_mtime;
    if (t == 0) t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &tm);
    return stamp;
}

// A name "<prefix><stamp><suffix>" that does not exist yet: two logs with the
// same time stamp get _1, _2, ... rather than one overwriting the other.
fs::path free_name(const std::string& prefix, const std::string& stamp, const std::string& suffix) {
    std::error_code ec;
    fs::path p = prefix + stamp + suffix;
    for (int i = 1; fs::exists(p, ec) && i < 1000; i++) p = prefix + stamp + "_" + std::to_string(i) + suffix;
    return p;
}

}  // namespace

void log_rotate() {
    std::error_code ec;
    fs::create_directories("debug", ec);
    for (const char* name : {"debug/corvanix.old.log", "debug/corvanix.log"}) {
        if (log_file_has_crash(name)) {
            fs::path dest = free_name("debug/crash_", time_stamp_of(name), ".log");
            fs::rename(name, dest, ec);
        }
    }
    if (fs::exists("debug/corvanix.log", ec)) {
        fs::create_directories("debug/logs", ec);
        fs::path dest = free_name("debug/logs/corvanix_", time_stamp_of("debug/corvanix.log"), ".log");
        fs::rename("debug/corvanix.log", dest, ec);
        std::vector<fs::path> logs;
        for (auto it = fs::directory_iterator("debug/logs", ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
            if (it->path().extension() == ".log") logs.push_back(it->path());
        }
        std::sort(logs.begin(), logs.end());
        for (size_t i = 0; i + 10 < logs.size(); i++) fs::remove(logs[i], ec);
    }
}

void log_rotate_and_bind() {
    log_rotate();
    if (std::freopen("debug/corvanix.log", "a", stderr)) std::setvbuf(stderr, nullptr, _IONBF, 0);
}
