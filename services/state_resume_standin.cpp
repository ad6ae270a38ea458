// Stand-in until save states land: no load is ever pending.
#include "services/state_resume.h"

bool state_resume_point(u32&) { return false; }
