// The command line: every option, the usage text and the exit codes.
#pragma once
#include <string>

struct LaunchOptions {
    std::string cue_path;  // empty: search assets/image
    int scale = 0;         // 0: the front end's default
};

enum class CommandLineResult {
    proceed,           // start the program
    exit_success,      // --help or -h: usage printed, exit code 0
    exit_failure,      // unknown option or bad value: usage printed, exit code 1
    missing_argument,  // an option without its argument: usage printed, exit status 1
};

// Reads the arguments after the program name; options take effect as they are read.
CommandLineResult parse_command_line(int argc, char** argv, LaunchOptions& options);
void print_usage();
