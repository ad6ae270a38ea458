// The SPU as busy as the game makes it: all 24 voices sustaining on looped
// ADPCM noise at pitches from a quarter to 1.7 times the native rate, every
// one of them into a medium reverb.
#pragma once
#include "runtime/cpu_context.h"

void busy_spu(CpuContext* ctx);
