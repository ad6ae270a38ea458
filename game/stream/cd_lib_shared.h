// Steps that several routines of the CD-ROM library make in the same way, each
// with the return addresses of its own calls.
#pragma once
#include "runtime/kit.h"

namespace cdlib {

// The return addresses of a run of the interrupt handling: the handler's call
// and the ready and sync callbacks' calls.
struct ServiceSites {
    u32 handler, ready, sync;
};
// Runs cd_intr_handler until it returns 0, calling after each pass the ready
// callback (bit 4 of its flags) and then the sync callback (bit 2) when set.
// The flags live in s7 across the calls.
void intr_service(CpuContext* ctx, const ServiceSites& at);

// The return addresses of a time-out report: bios_puts, then bios_printf.
struct ReportSites {
    u32 puts, printf;
};
// Prints the time-out line and the format naming the wait `name`, the last
// command and the sync and ready statuses; the fourth argument goes in the
// stack word at sp + 16 of the caller's frame.
void timeout_report(CpuContext* ctx, u32 name, const ReportSites& at);

// Acknowledges pending drive interrupts (ending, with the time-out report,
// after the waits' pass limit when a cause never clears), sets the sync
// status to 2, the ready and end statuses to 0, drops the data request and
// restores the common bus delay.
void interface_reset_steps(CpuContext* ctx, const ReportSites& at);

}  // namespace cdlib
