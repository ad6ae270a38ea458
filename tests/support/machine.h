// A small emulated machine for tests: everything reset to its start state.
#pragma once
#include <initializer_list>
#include <string>

#include "runtime/cpu_context.h"
#include "runtime/function_table.h"

// Zeroes and publishes the context, resets every component of the machine to
// its power-on state (devices/machine.h), and clears what only tests change:
// the function map, the test seam and its call trace, every chosen return
// address and frame of the game's natives (back to its written value), the
// front end's frame tail, the devices' recorders and the stand-ins.
CpuContext* test_machine_reset();

// Builds the function map from a few entries (addresses in any mirror).
void test_functions(std::initializer_list<FunctionTableEntry> entries);

// A fresh empty folder under the system's temporary folder.
std::string test_temp_dir(const std::string& name);

// Runs a shell command; returns its exit status and captures its output.
int run_command(const std::string& command, std::string* output = nullptr);
