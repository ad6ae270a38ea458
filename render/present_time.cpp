#include "render/present_time.h"

#include "runtime/log.h"

u64 (*present_clock_ms)() = log_clock_ms;

float present_crt_seconds() { return float(present_clock_ms() % 600000) / 1000.0f; }
