#include "services/left_out_calls.h"

#include "runtime/dispatch.h"
#include "runtime/settings.h"
#include "runtime/sim60_switches.h"

bool frame_rate_call_left_out(u32 site) {
    switch (function_key(site)) {
        case 0x80012F10:
        case 0x80012F18: return frontend_extra_pass != 0;
        case 0x800145BC: return settings_applied.frontend_60fps != 0;
        case 0x80030B80:
        case 0x80030BBC: return sim60_active != 0;
        default: return false;
    }
}
