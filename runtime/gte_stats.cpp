#include "runtime/gte_stats.h"

#include <string>

#include "runtime/log.h"

GteStats gte_stats;

const char* gte_command_name(u32 number) {
    static const char* const names[64] = {
        nullptr, "RTPS",  nullptr, nullptr, nullptr, nullptr, "NCLIP", nullptr,  // 0x00
        nullptr, nullptr, nullptr, nullptr, "OP",    nullptr, nullptr, nullptr,  // 0x08
        "DPCS",  "INTPL", "MVMVA", "NCDS",  "CDP",   nullptr, "NCDT",  nullptr,  // 0x10
        nullptr, nullptr, nullptr, "NCCS",  "CC",    nullptr, "NCS",   nullptr,  // 0x18
        "NCT",   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 0x20
        "SQR",   "DCPL",  "DPCT",  nullptr, nullptr, "AVSZ3", "AVSZ4", nullptr,  // 0x28
        "RTPT",  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 0x30
        nullptr, nullptr, nullptr, nullptr, nullptr, "GPF",   "GPL",   "NCCT",   // 0x38
    };
    return names[number & 63];
}

void gte_stats_print() {
    std::string text;
    for (u32 i = 0; i < 64; i++) {
        if (gte_stats.command[i] == 0) continue;
        const char* name = gte_command_name(i);
        text += name ? name : "?";
        text += '=';
        text += std::to_string(gte_stats.command[i]);
        text += ' ';
    }
    log_line(log_gpu, "gte: %s| nclip +%u -%u 0:%u | rtp err=%u divov=%u", text.empty() ? "(none)" : text.c_str(),
             gte_stats.nclip_positive, gte_stats.nclip_negative, gte_stats.nclip_zero, gte_stats.projection_errors,
             gte_stats.divide_overflows);
    gte_stats = GteStats{};
}
