// The hand-over from a loaded save state to the resume point in main.
#pragma once
#include "runtime/types.h"

// The resume address of the state loaded last, and whether main is still to
// go on there. A loader sets both just before it throws StateLoaded.
extern u32 resume_address;
extern u8 resume_pending;

// True once after a state was loaded, with the MIPS address stored with it.
bool state_resume_point(u32& address);
