// What the stand-in resume hand-over answers, for tests to drive.
#pragma once
#include "runtime/types.h"

struct StateResumeStandin {
    bool pending = false;
    u32 address = 0;
};
extern StateResumeStandin state_resume_standin;
