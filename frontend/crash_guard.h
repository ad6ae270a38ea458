// Runs a call with a guard against a crash inside it: a graphics driver that
// faults while a window is made must not take the program with it.
#pragma once
#include <functional>

// Runs fn on this thread. False when a fatal signal (SIGSEGV, SIGBUS, SIGILL,
// SIGFPE) was raised on this thread before fn returned: fn was abandoned where
// it stood. Signals on other threads go to the handlers installed before.
bool run_guarded(const std::function<void()>& fn);
