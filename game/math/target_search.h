// Target searches over a chain of actors (next link at +28): the actor nearest
// a heading as seen from a point, the weapons' aiming aid that leads moving
// actors and weighs angle errors by distance, and the first actor whose radius
// holds a point.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80066dfc, target_find_by_heading)
MIPS_FN(0x80066f38, target_find_for_aim)
MIPS_FN(0x80067184, object_find_in_radius)
