// The sequencer's event table with the handler words the sound start-up
// writes, for tests and fuzzing harnesses that start the sequencer without it.
#pragma once
#include "game/sound/seq_event_handlers.h"
#include "game/sound/seq_record.h"
#include "game/sound/seq_words.h"
#include "runtime/memory.h"

inline void seq_event_table_put() {
    using namespace seq;
    for (u32 w = 0; w < slot::words; w++) ram_write32(event_table + 4 * w, 0);
    ram_write32(event_table + slot::note, seq_event_note_addr);
    ram_write32(event_table + slot::program, seq_event_program_addr);
    ram_write32(event_table + slot::bend, seq_event_pitch_bend_addr);
    ram_write32(event_table + slot::control, seq_event_control_addr);
    ram_write32(event_table + slot::volume, seq_control_volume_addr);
    ram_write32(event_table + slot::pan, seq_control_pan_addr);
    ram_write32(event_table + slot::damper, seq_control_damper_addr);
}
