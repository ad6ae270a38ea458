#include "frontend/restart.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/log.h"

const char* const restarted_marker = "VELD_RESTARTED";

bool process_was_restarted() { return std::getenv(restarted_marker) != nullptr; }

void restart_process() {
    // The kernel keeps the process's own arguments: NUL-separated, as started.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        args.emplace_back(all, start, end - start);
        start = end + 1;
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv(restarted_marker, "1", 1);
    std::fflush(nullptr);
    if (!args.empty()) execv("/proc/self/exe", argv.data());
    log_line(log_host, "could not restart the program: %s", args.empty() ? "no arguments" : std::strerror(errno));
    std::fflush(nullptr);
    std::_Exit(1);
}
