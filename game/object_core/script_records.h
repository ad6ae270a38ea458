// Level script records.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80063bf0, script_records_clear)
