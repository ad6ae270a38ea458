// An OpenGL 3.3 core context for tests, in a hidden window (Xvfb, or SDL's
// offscreen video driver when there is no display).
#pragma once
#include <string>

// Whether a context can be made here at all (probed once).
bool gl_context_available();
std::string gl_context_unavailable_reason();
// Makes the context current (opening it on first use); false when none can be made.
bool gl_context_open();
// Closes the window and its context.
void gl_context_close();
