// Level script records: a key, a script and two flags each, kept in 256
// buckets by the key's low byte and in one list of all records; a raised key
// runs its script once until an update passes without it.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80063b5c, script_record_create)
MIPS_FN(0x80063bf0, script_records_clear)
MIPS_FN(0x80063c54, script_instance_find)
MIPS_FN(0x80063cc4, script_records_begin_pass)
MIPS_FN(0x80063cf0, script_records_end_pass)
MIPS_FN(0x80063d3c, script_records_run)
