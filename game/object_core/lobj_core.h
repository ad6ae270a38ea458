// Light objects: allocation and freeing, the links of the 13 lists, the
// removal mark, the base class with its live count, the damped motion step,
// random velocities, and the two plain list classes (lists 0x800ff458 and
// 0x800ff434).
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80032dc0, lobj_alloc)
MIPS_FN(0x80032e30, lobj_free)
MIPS_FN(0x80032e50, lobj_link)
MIPS_FN(0x80032e7c, lobj_unlink)
MIPS_FN(0x80032ed8, lobj_mark_remove)
MIPS_FN(0x80032ee4, lobj_set_position)
MIPS_FN(0x80032f04, lobj_random_velocity)
MIPS_FN(0x80032f7c, lobj_base_init)
MIPS_FN(0x80032fb8, lobj_base_destroy)
MIPS_FN(0x80032ffc, lobj_physics_step)
MIPS_FN(0x8003304c, lobj_list458_create)
MIPS_FN(0x80033090, lobj_list458_destroy)
MIPS_FN(0x800330f4, lobj_list434_create)
MIPS_FN(0x80033138, lobj_list434_destroy)
