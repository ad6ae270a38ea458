// Line log on standard error, the recent-events ring and fatal reports.
#pragma once
#include "runtime/types.h"

enum LogCategory : int {
    log_core = 0,
    log_bios,
    log_mem,
    log_gpu,
    log_cd,
    log_spu,
    log_dma,
    log_irq,
    log_pad,
    log_mdec,
    log_host,
    log_category_count
};

extern u32 log_mask;

// Sets the bits of the comma-separated category names in `list` ("all" sets every bit).
void log_parse(const char* list);
inline bool log_enabled(int category) { return (log_mask >> category) & 1; }

// One line "mmm:ss.t [cat] text"; does not test log_mask.
void log_line(int category, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Milliseconds since the program started.
u64 log_clock_ms();
// The line prefix "%3llu:%02llu.%01llu [%s] " for a time in milliseconds.
void log_format_prefix(char* out, size_t size, u64 ms, int category);

// Adds one entry "<cycles> <text>" to the ring of the 128 most recent events.
void record_event(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Writes the ring, oldest first, to standard error.
void recent_events_print();
// Copies entry i (0 = oldest) of the ring; returns false for an empty entry.
bool recent_event_at(int i, char* out, size_t out_size);
void recent_events_clear();

// The fatal report: message, message box, registers, RAM dump, recent events, abort.
[[noreturn]] void fatal_error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Null in the program. Fuzzing harnesses set it: it is given the fatal message
// before anything is reported and may throw to carry on with the next input.
extern void (*fatal_error_intercept)(const char* message);
