#include "services/state_resume.h"

u32 resume_address = 0;
u8 resume_pending = 0;

bool state_resume_point(u32& address) {
    if (!resume_pending) return false;
    resume_pending = 0;
    address = resume_address;
    return true;
}
