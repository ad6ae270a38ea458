// What the controls screen may bind from an SDL event.
#pragma once
#include "frontend/input/bindings.h"

struct SdlEvent;

// Whether `event` is an input the controller set (`controller_set`) or the
// keyboard-and-mouse set may take, and the binding it gives. Escape is never
// taken: it cancels the capture.
bool binding_capture_from_event(bool controller_set, const SdlEvent& event, Binding& out);
