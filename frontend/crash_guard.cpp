#include "frontend/crash_guard.h"

#include <pthread.h>
#include <setjmp.h>
#include <signal.h>

namespace {

constexpr int guarded_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
constexpr int guarded_count = sizeof guarded_signals / sizeof guarded_signals[0];

sigjmp_buf guard_jump;
pthread_t guard_thread;
volatile sig_atomic_t guard_active = 0;
struct sigaction previous[guarded_count];

int index_of(int sig) {
    for (int i = 0; i < guarded_count; i++)
        if (guarded_signals[i] == sig) return i;
    return 0;
}

void guard_handler(int sig, siginfo_t* info, void* context) {
    if (guard_active && pthread_equal(pthread_self(), guard_thread)) {
        guard_active = 0;
        siglongjmp(guard_jump, 1);
    }
    // Another thread crashed: hand the signal to whatever was there before.
    const struct sigaction& old = previous[index_of(sig)];
    if ((old.sa_flags & SA_SIGINFO) && old.sa_sigaction) {
        old.sa_sigaction(sig, info, context);
        return;
    }
    if (old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN && old.sa_handler) {
        old.sa_handler(sig);
        return;
    }
    signal(sig, SIG_DFL);
    raise(sig);
}

}  // namespace

bool run_guarded(const std::function<void()>& fn) {
    struct sigaction sa {};
    sa.sa_sigaction = guard_handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (int i = 0; i < guarded_count; i++) sigaction(guarded_signals[i], &sa, &previous[i]);
    guard_thread = pthread_self();
    bool completed = false;
    // The saved signal mask lets the next crash be caught again after a jump.
    if (sigsetjmp(guard_jump, 1) == 0) {
        guard_active = 1;
        fn();
        guard_active = 0;
        completed = true;
    }
    for (int i = 0; i < guarded_count; i++) sigaction(guarded_signals[i], &previous[i], nullptr);
    return completed;
}
