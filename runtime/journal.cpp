#include "runtime/journal.h"

#include <cstring>

RollbackJournal journal{};

void journal_new_generation() {
    journal.generation++;
    if (journal.generation == 0) {
        // A byte left from 256 runs ago must not pass for this run's mark.
        std::memset(journal.generation_bytes, 0, sizeof journal.generation_bytes);
        journal.generation = 1;
    }
    journal.entries.clear();
}

void journal_record(u32 index) {
    journal.generation_bytes[index] = journal.generation;
    u32 word;
    std::memcpy(&word, ram + index * 4, 4);
    journal.entries.push_back(JournalEntry{index, word, ram_shadow[index]});
}

void journal_roll_back() {
    for (const JournalEntry& e : journal.entries) {
        std::memcpy(ram + e.index * 4, &e.old_word, 4);
        ram_shadow[e.index] = e.old_shadow;
    }
}
