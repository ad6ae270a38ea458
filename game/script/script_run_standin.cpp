// Stand-in until the script interpreter lands: a script runs no command.
#include "game/script/script_run.h"

void script_run(CpuContext*) {}
