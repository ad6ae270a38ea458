// The program's start-up: process set-up, the command line, the disc image, the
// emulated machine, the boot executable, and the call of the game's entry point
// with the resume point for loaded save states.
#pragma once
#include <string>
#include <vector>

#include "devices/boot_executable.h"
#include "runtime/cpu_context.h"
#include "runtime/function_table.h"

// Runs the program; returns its exit code.
int program_main(int argc, char** argv, const FunctionTable& table);

// Picks the disc image in a folder: the first .cue by path, else the first .bin
// (extensions compared in lower case); empty when there is none.
std::string choose_disc_image(const std::string& folder);

// The message shown when no disc image is found.
extern const char* const missing_disc_message;

// Calls the game's entry point, which is the resume point of loaded states:
// after a load it runs the state's resume address and then, for ever, the code
// at the return address the state holds, interpreted around native callees.
// Returns only when the entry point returns.
void run_game(CpuContext* ctx, u32 entry_point);
