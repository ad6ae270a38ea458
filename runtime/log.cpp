#include "runtime/log.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "runtime/cpu_context.h"
#include "runtime/host.h"
#include "runtime/memory.h"

u32 log_mask = 0;
void (*fatal_error_intercept)(const char* message) = nullptr;

namespace {

const char* const category_names[log_category_count] = {"core", "bios", "mem", "gpu", "cd",  "spu",
                                                          "dma",  "irq",  "pad", "mdec", "host"};

const auto program_start = std::chrono::steady_clock::now();

constexpr int ring_entries = 128;
constexpr int ring_entry_size = 160;
char ring[ring_entries][ring_entry_size];
u32 ring_counter = 0;

}  // namespace

u64 log_clock_ms() {
    auto d = std::chrono::steady_clock::now() - program_start;
    return u64(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

void log_parse(const char* list) {
    const char* p = list;
    while (true) {
        const char* end = std::strchr(p, ',');
        size_t len = end ? size_t(end - p) : std::strlen(p);
        if (len == 3 && std::strncmp(p, "all", 3) == 0) {
            log_mask = 0xFFFFFFFFu;
        } else {
            for (int i = 0; i < log_category_count; i++) {
                if (std::strlen(category_names[i]) == len && std::strncmp(p, category_names[i], len) == 0)
                    log_mask |= 1u << i;
            }
        }
        if (!end) break;
        p = end + 1;
    }
}

void log_format_prefix(char* out, size_t size, u64 ms, int category) {
    const char* name = (category >= 0 && category < log_category_count) ? category_names[category] : "?";
    std::snprintf(out, size, "%3llu:%02llu.%01llu [%s] ", (unsigned long long)(ms / 60000),
                  (unsigned long long)(ms / 1000 % 60), (unsigned long long)(ms / 100 % 10), name);
}

void log_line(int category, const char* fmt, ...) {
    char prefix[64];
    log_format_prefix(prefix, sizeof prefix, log_clock_ms(), category);
    flockfile(stderr);  // the line whole, also when several threads log
    std::fputs(prefix, stderr);
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stderr, fmt, ap);
    va_end(ap);
    std::fputc('\n', stderr);
    funlockfile(stderr);
}

void record_event(const char* fmt, ...) {
    char* entry = ring[ring_counter % ring_entries];
    ring_counter++;
    CpuContext* ctx = current_context();
    int n = std::snprintf(entry, 32, "%llu ", (unsigned long long)(ctx ? ctx->cycles : 0));
    if (n < 0) n = 0;
    if (n > 31) n = 31;
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(entry + n, size_t(ring_entry_size - n), fmt, ap);
    va_end(ap);
}

bool recent_event_at(int i, char* out, size_t out_size) {
    const char* entry = ring[(ring_counter + u32(i)) % ring_entries];
    if (out_size) std::snprintf(out, out_size, "%s", entry);
    return entry[0] != 0;
}

void recent_events_print() {
    std::fputs("--- recent events ---\n", stderr);
    for (int i = 0; i < ring_entries; i++) {
        const char* entry = ring[(ring_counter + u32(i)) % ring_entries];
        if (entry[0]) std::fprintf(stderr, "  %s\n", entry);
    }
}

void recent_events_clear() {
    std::memset(ring, 0, sizeof ring);
    ring_counter = 0;
}

void fatal_error(const char* fmt, ...) {
    char message[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(message, sizeof message, fmt, ap);
    va_end(ap);
    if (fatal_error_intercept) fatal_error_intercept(message);
    std::fprintf(stderr, "FATAL: %s\n", message);
    if (!std::getenv("VELD_NO_DIALOGS")) host.error_box("Corvanix", message);
    if (CpuContext* ctx = current_context()) {
        std::fprintf(stderr, "  cycles=%llu ra=%08X sp=%08X\n", (unsigned long long)ctx->cycles, ctx->r[31],
                     ctx->r[29]);
        for (int row = 0; row < 32; row += 8) {
            std::fprintf(stderr, "  r%-2d", row);
            for (int i = 0; i < 8; i++) std::fprintf(stderr, " %08X", ctx->r[row + i]);
            std::fputc('\n', stderr);
        }
        std::error_code ec;
        std::filesystem::create_directories("debug", ec);
        char name[128];
        char stamp[64];
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &tm);
        std::snprintf(name, sizeof name, "debug/crash_%s_ram.bin", stamp);
        if (FILE* f = std::fopen(name, "wb")) {
            bool ok = std::fwrite(ram, 1, ram_size, f) == ram_size;
            ok = (std::fclose(f) == 0) && ok;
            if (ok) std::fprintf(stderr, "  RAM saved to %s\n", name);
        }
    }
    recent_events_print();
    std::fflush(stderr);
    std::abort();
}
