// Everything the high-level BIOS keeps between calls, in one record.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "runtime/memory_card.h"
#include "runtime/types.h"

constexpr u32 bios_event_count = 32;
constexpr u32 bios_file_count = 16;

enum BiosEventStatus : u32 {
    event_disabled = 0x1000,
    event_enabled = 0x2000,  // enabled and waiting
    event_ready = 0x4000,
};
constexpr u32 event_mode_call = 0x1000;  // delivery calls the handler; other modes mark ready
constexpr u32 event_handle_base = 0xF1000000;

// One entry of the event table; the byte layout is also the save-state layout.
struct BiosEvent {
    u8 in_use;
    u8 reserved[3];
    u32 event_class;
    u32 spec;
    u32 mode;
    u32 handler;  // MIPS address, 0 = none
    u32 status;
};
static_assert(sizeof(BiosEvent) == 24);

// An open card file. Handles 0 and 1 are never handed out.
struct BiosFileHandle {
    u8 in_use = 0;
    u32 port = 0;
    CardDirEntry entry;
    u32 position = 0;
    u8 asynchronous = 0;
};

// The state of a first-file / next-file search. Not saved.
struct DirectorySearch {
    u32 port = 0;
    std::string pattern;
    std::vector<CardDirEntry> entries;
    size_t position = 0;
};

struct BiosState {
    BiosEvent events[bios_event_count]{};
    u32 exit_hook = 0;  // MIPS address of a 12-word register buffer, 0 = none
    u32 queue_heads[4]{};
    u32 heap_base = 0;
    u32 heap_size = 0;
    u32 pad_buffer[2]{};
    u32 pad_buffer_size[2]{};
    u8 pad_on = 0;
    u32 pad_word_address = 0;
    u8 in_handler = 0;
    std::deque<u64> card_events;  // class in the low 32 bits, spec in the high 32
    BiosFileHandle files[bios_file_count];
    DirectorySearch search;
    u32 random_seed = 0x24040001;
    u32 autoack[4] = {1, 1, 1, 1};
};

extern BiosState bios;
