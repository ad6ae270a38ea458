// The per-frame service of the voice clips streamed from the disc.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800662a0, voice_stream_service)
