// How screens show a binding.
#pragma once
#include <string>

#include "frontend/input/bindings.h"

// "W", "Mouse left", "Cross" or "A" by the prompt style, "L stick up", "LT"...;
// empty for an unbound slot.
std::string binding_display_name(const Binding& binding);
