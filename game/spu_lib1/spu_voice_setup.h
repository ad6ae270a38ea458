// Setting up a sound effect's voices for the sequencer's next tick: the tone
// block of a bank's program, the voice slot filled and matched, and the
// queued attributes, key on and reverb that the tick carries to the chip.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80093d3c, spu_key_on_queue)
MIPS_FN(0x80093e08, spu_reverb_queue_set)
MIPS_FN(0x80093ed8, spu_voice_attr_queue)
MIPS_FN(0x800940d4, spu_program_tone_block)
MIPS_FN(0x80094134, spu_voice_slot_set)
MIPS_FN(0x800941ec, spu_voice_slot_match)
