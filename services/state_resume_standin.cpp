// Stand-in until save states land: a load is pending only when a test says so,
// and the pending address is handed over once.
#include "services/state_resume.h"
#include "services/state_resume_standin.h"

StateResumeStandin state_resume_standin;

bool state_resume_point(u32& address) {
    if (!state_resume_standin.pending) return false;
    state_resume_standin.pending = false;
    address = state_resume_standin.address;
    return true;
}
