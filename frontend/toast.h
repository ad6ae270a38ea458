// The toast: a one-line message shown over the picture for 2.5 seconds.
#pragma once
#include <string>

#include "runtime/types.h"

extern std::string toast_text;
extern u64 toast_until_ns;  // clock time at which it disappears

// Shows the text at once (replacing any toast on screen) and logs it.
void show_toast(const std::string& text);
