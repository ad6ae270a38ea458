// What the stand-in BIOS records, for tests.
#pragma once
#include "runtime/types.h"

// Interrupt entries taken so far.
extern u32 bios_standin_irq_entries;
