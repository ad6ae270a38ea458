// Start-up turn-over of the log files under debug/ and binding standard error
// to debug/corvanix.log.
#pragma once

// True when standard error leads nowhere useful (closed, or the null device),
// so the program should write its log to a file instead.
bool stderr_needs_log_file();

// Sets aside former logs: one that holds a fatal or crash report becomes
// debug/crash_<time>.log, the last log moves to debug/logs, which keeps the ten
// newest. Every file-system error is ignored.
void log_rotate();

// log_rotate, then standard error reopened, unbuffered, on debug/corvanix.log.
void log_rotate_and_bind();

// Whether the file holds "FATAL" or "NATIVE CRASH"; read in chunks.
bool log_file_has_crash(const char* path);
