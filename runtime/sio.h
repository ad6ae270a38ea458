// The controller and memory-card serial port.
#pragma once
#include "runtime/cpu_context.h"

void sio_reset();
// The transfer and acknowledge of event slot 11.
void sio_ack_event(CpuContext* ctx);
