// Directory search: the first entry of a listing through the kernel's device
// table, with the device's first-file function replaced for one call.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80085eec, dir_first)
MIPS_FN(0x80086088, dir_first_device_hook)
