// The rollback journal of the speculative run: the old contents of every RAM
// word changed while it is on, recorded at the word's first change.
#pragma once
#include <vector>

#include "runtime/memory.h"

struct JournalEntry {
    u32 index;       // RAM byte address / 4
    u32 old_word;
    VertexShadow old_shadow;
};
static_assert(sizeof(JournalEntry) == 24);

struct RollbackJournal {
    // One byte per RAM word: the word is journaled in the current run when its
    // byte equals `generation`.
    u8 generation_bytes[ram_size / 4];
    u8 generation;
    std::vector<JournalEntry> entries;  // in order of first change
};
extern RollbackJournal journal;

// Starts a new generation (clearing the generation bytes when it wraps to 0)
// and empties the entry list, keeping its capacity.
void journal_new_generation();
// Puts every journaled word and its shadow back.
void journal_roll_back();

void journal_record(u32 index);

// The journal step for one RAM word, for every store that reaches RAM behind
// the translated code's inline paths (bus stores, DMA, host hooks).
inline void journal_ram_word(u32 addr) {
    if (CVX_LIKELY(!(slow_path_flags & slow_journal))) return;
    u32 index = (addr >> 2) & 0x7FFFF;
    if (journal.generation_bytes[index] != journal.generation) journal_record(index);
}
