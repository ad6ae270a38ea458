#include "app/crash_report.h"

#include <pthread.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

extern "C" char __executable_start;
extern "C" char _end;

namespace {

constexpr size_t alt_stack_size = 64 * 1024;
alignas(16) char alt_stack[alt_stack_size];
// The installing (main) thread's stack, so the scan never reads past its top.
uintptr_t main_stack_low = 0;
uintptr_t main_stack_high = 0;

// Async-signal-safe output: a fixed buffer filled by hand and written with write(2).
struct Out {
    char buf[256];
    size_t len = 0;
    void str(const char* s) {
        while (*s && len < sizeof buf) buf[len++] = *s++;
    }
    void hex(uint64_t v, int min_digits) {
        char tmp[16];
        int n = 0;
        do {
            tmp[n++] = "0123456789ABCDEF"[v & 15];
            v >>= 4;
        } while (v && n < 16);
        while (n < min_digits && n < 16) tmp[n++] = '0';
        while (n > 0 && len < sizeof buf) buf[len++] = tmp[--n];
    }
    void flush() {
        size_t off = 0;
        while (off < len) {
            ssize_t w = write(2, buf + off, len - off);
            if (w <= 0) break;
            off += size_t(w);
        }
        len = 0;
    }
};

void crash_handler(int sig, siginfo_t* info, void* uctx) {
    auto* uc = static_cast<ucontext_t*>(uctx);
    uintptr_t base = reinterpret_cast<uintptr_t>(&__executable_start);
    uintptr_t end = reinterpret_cast<uintptr_t>(&_end);
    uintptr_t pc = 0;
    uintptr_t sp = 0;
#if defined(__x86_64__)
    pc = uintptr_t(uc->uc_mcontext.gregs[REG_RIP]);
    sp = uintptr_t(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    pc = uintptr_t(uc->uc_mcontext.pc);
    sp = uintptr_t(uc->uc_mcontext.sp);
#endif
    (void)info;
    Out o;
    o.str("NATIVE CRASH: exception ");
    o.hex(uint64_t(sig), 8);
    o.str(" at exe+");
    o.hex(pc - base, 1);
    o.str(" (address 0x");
    o.hex(pc, 1);
    o.str(")\n");
    o.flush();
    // Scan the faulting thread's stack for return addresses into the executable.
    int found = 0;
    if (sp) {
        auto* words = reinterpret_cast<const uint64_t*>(sp);
        // Other threads' stacks are of unknown size: stay within the current page.
        uintptr_t limit = (sp >= main_stack_low && sp < main_stack_high) ? main_stack_high
                                                                        : ((sp | 4095) + 1);
        int max_words = int((limit - sp) / 8);
        if (max_words > 512) max_words = 512;
        for (int i = 0; i < max_words && found < 24; i++) {
            uint64_t v = words[i];
            if (v > base && v < end) {
                o.str("  stack+");
                o.hex(uint64_t(i) * 8, 1);
                o.str(": exe+");
                o.hex(v - base, 1);
                o.str("\n");
                o.flush();
                found++;
            }
        }
    }
    // Let the default action end the process.
    signal(sig, SIG_DFL);
    raise(sig);
}

}  // namespace

void native_crash_filter_install() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* addr = nullptr;
        size_t size = 0;
        if (pthread_attr_getstack(&attr, &addr, &size) == 0) {
            main_stack_low = reinterpret_cast<uintptr_t>(addr);
            main_stack_high = main_stack_low + size;
        }
        pthread_attr_destroy(&attr);
    }
    stack_t ss{};
    ss.ss_sp = alt_stack;
    ss.ss_size = alt_stack_size;
    ss.ss_flags = 0;
    sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_sigaction = crash_handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE}) sigaction(sig, &sa, nullptr);
}
