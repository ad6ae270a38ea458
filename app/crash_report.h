// Reports a crash of the host process itself: SIGSEGV, SIGBUS, SIGILL and SIGFPE
// are caught on an alternate stack, reported with offsets from the executable's
// load base and a scan of the stack, and then re-raised.
#pragma once

void native_crash_filter_install();
