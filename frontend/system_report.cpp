#include "frontend/system_report.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include "frontend/settings_file.h"
#include "platform/sdl_layer.h"
#include "runtime/log.h"

namespace {

constexpr const char* version = "v1.0";

// Total and available memory in MB from /proc/meminfo; sysinfo when it cannot be read.
bool memory_mb(unsigned long long& total, unsigned long long& available) {
    std::ifstream in("/proc/meminfo");
    std::string key;
    unsigned long long kb = 0;
    std::string unit;
    bool got_total = false;
    bool got_available = false;
    while (in >> key >> kb) {
        std::getline(in, unit);
        if (key == "MemTotal:") {
            total = kb >> 10;
            got_total = true;
        } else if (key == "MemAvailable:") {
            available = kb >> 10;
            got_available = true;
        }
    }
    if (got_total && got_available) return true;
    struct sysinfo si {};
    if (sysinfo(&si) != 0) return false;
    total = (unsigned long long)si.totalram * si.mem_unit >> 20;
    available = (unsigned long long)si.freeram * si.mem_unit >> 20;
    return true;
}

}  // namespace

void log_report_header() {
    std::time_t now = std::time(nullptr);
    char when[32] = "";
    std::tm local{};
    if (localtime_r(&now, &local)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    log_line(log_host, "===== Corvanix %s report log, started %s =====", version, when);

    struct utsname u {};
    if (uname(&u) == 0) log_line(log_host, "system: %s %s %s", u.sysname, u.release, u.machine);
    else log_line(log_host, "system: unknown");

    unsigned long long total = 0;
    unsigned long long available = 0;
    memory_mb(total, available);
    log_line(log_host, "memory: %llu MB, %llu MB free", total, available);
    log_line(log_host, "processor: %d logical cores, %d MB RAM (SDL)", sdl_cpu_count(), sdl_system_ram_mb());
}

void log_settings_echo() {
    std::ifstream in(settings_path(), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find_first_of("\r\n"));
        if (line.size() > 511) line.resize(511);
        if (line.empty() || line[0] == '#' || line.compare(0, 4, "pad ") == 0 || line.compare(0, 4, "keys") == 0)
            continue;
        log_line(log_host, "setting: %s", line.c_str());
    }
}
