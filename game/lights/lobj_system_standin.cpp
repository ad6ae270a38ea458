// Stand-ins until the light-object system lands: there are no light objects.
#include "game/lights/lobj_system.h"

void lobj_init(CpuContext*) {}
void lobj_delete_transient(CpuContext*) {}
