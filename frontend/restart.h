// Starting the program again in place of this process, with the same arguments.
#pragma once

// Set in the environment of the restarted program, so that it never restarts
// again within the same launch.
extern const char* const restarted_marker;

// Whether this process is the restart of an earlier one.
bool process_was_restarted();

// Runs the executable again with the arguments this process was started with,
// in place of this process. When that cannot be done the failure is logged and
// the process ends with exit code 1.
[[noreturn]] void restart_process();
