// Stand-ins until the light-object system lands: there are no light objects.
#include "game/lights/lobj_system.h"

void lobj_init(CpuContext*) {}
void lobj_delete_transient(CpuContext*) {}
void lobj_delete_marked(CpuContext*) {}
void lobj_frame_pass(CpuContext*) {}
