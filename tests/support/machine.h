// A small emulated machine for tests: everything reset to its start state.
#pragma once
#include <initializer_list>
#include <string>

#include "runtime/cpu_context.h"
#include "runtime/function_table.h"

// Zeroes and publishes the context; clears RAM, shadows (the GTE's too, with
// its tables, capture and statistics), event slots, interrupts, the function
// map, the test seam and its call trace; puts every chosen return address and
// frame of the game's natives back to its written value; ends any speculative
// run; resets the devices (the CD-ROM drive to its start state, its sound into
// the SPU) and the stand-ins (the pad as at power-on).
CpuContext* test_machine_reset();

// Builds the function map from a few entries (addresses in any mirror).
void test_functions(std::initializer_list<FunctionTableEntry> entries);

// A fresh empty folder under the system's temporary folder.
std::string test_temp_dir(const std::string& name);

// Runs a shell command; returns its exit status and captures its output.
int run_command(const std::string& command, std::string* output = nullptr);
