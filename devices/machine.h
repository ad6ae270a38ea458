// The emulated machine: its components in one list, in the order of their
// save-state sections. Start-up's reset, the tests' machine and save states
// all walk this list, so a component added to it is reset and saved with the
// rest without touching any of them.
#pragma once
#include <vector>

#include "runtime/component.h"

extern std::vector<Component> machine_components;

// Puts the devices on the bus's ports and in their event slots (also undoing
// a test's recorders there), then resets every component, in list order, to
// its power-on state.
void machine_reset(CpuContext* ctx);

// Every component's section in list order, in either direction. Reading
// applies a section only while every section before it was whole and sound.
void machine_sections_serialize(StateStream& s);
