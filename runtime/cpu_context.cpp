#include "runtime/cpu_context.h"

#include <cstring>

CpuContext cpu;
std::atomic<CpuContext*> cpu_published{nullptr};
u32 cycle_factor = 8;
u32 cycle_remainder = 0;

void cpu_context_reset_and_publish() {
    std::memset(&cpu, 0, sizeof cpu);
    cpu_published.store(&cpu, std::memory_order_release);
}
