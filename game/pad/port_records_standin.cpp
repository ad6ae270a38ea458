// Stand-ins until the controller library lands: the port records stay as they are.
#include "game/pad/port_records.h"

void port_record_set(CpuContext*) {}
void port_record_set_b(CpuContext*) {}
void controller_init(CpuContext*) {}
void port_records_reset(CpuContext*) {}
