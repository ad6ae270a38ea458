// Stand-ins until the object core lands: there are no script records.
#include "game/object_core/script_records.h"

void script_records_clear(CpuContext*) {}
