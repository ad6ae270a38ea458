// The hand-over from a loaded save state to the resume point in main.
#pragma once
#include "runtime/types.h"

// True once after a state was loaded, with the MIPS address stored with it.
bool state_resume_point(u32& address);
