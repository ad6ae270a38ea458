// Stand-in until the serial port lands.
#include "runtime/sio.h"

void sio_reset() {}
void sio_ack_event(CpuContext*) {}
