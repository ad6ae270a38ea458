// The two memory cards: 128 KB raw card images in the console's own format
// (16 blocks of 64 frames of 128 bytes, block 0 the directory), kept in memory
// and written back to their .mcr files.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "runtime/types.h"

constexpr u32 card_image_size = 131072;
constexpr u32 card_frame_size = 128;
constexpr u32 card_frame_count = card_image_size / card_frame_size;  // 1024
constexpr u32 card_block_size = 8192;
constexpr u32 card_data_blocks = 15;  // blocks 1-15 hold files
constexpr u32 card_name_max = 20;     // longest name a new file gets

// Directory frame states: a file's first, middle and last block; free (low
// nibble: what the block was before it was freed).
enum CardBlockState : u32 {
    card_block_first = 0x51,
    card_block_middle = 0x52,
    card_block_last = 0x53,
    card_block_free = 0xA0,
};
constexpr u16 card_link_end = 0xFFFF;

struct MemoryCard {
    std::string path;  // empty until loaded; a card with a path is present
    std::array<u8, card_image_size> image{};
    bool dirty = false;  // the image differs from the file
};

struct CardDirEntry {
    std::string name;
    u32 first_block = 0;  // 1-15
    u32 size = 0;         // bytes
};

// The card in port (port & 1).
MemoryCard& memory_card(u32 port);
inline bool card_present(const MemoryCard& card) { return !card.path.empty(); }

// Loads the image from `path`. A missing file becomes a freshly formatted card
// file; a short, unreadable or headerless one is moved aside to "<path>.bad"
// first. False only when a damaged file cannot be moved aside: the card is then
// left out (not present) rather than overwrite it.
bool card_load(MemoryCard& card, const std::string& path);
// Writes the image to its file when dirty: a temporary file in the same
// folder, flushed to disk, then renamed over the old one. The dirty flag is
// cleared only when all of it worked; a failure is logged.
void card_write_image(MemoryCard& card);

// The start-up's form: card 1 (port 0) and card 2 (port 1).
inline void card_load(int port, const char* path) { card_load(memory_card(u32(port)), path); }
inline void card_write_image(int port) { card_write_image(memory_card(u32(port))); }

// The operations on the image in memory; none of them touches the file.
void card_format(MemoryCard& card);
std::vector<CardDirEntry> card_list_directory(const MemoryCard& card);
bool card_find_file(const MemoryCard& card, const std::string& name, CardDirEntry* entry);
bool card_create_file(MemoryCard& card, const std::string& name, int blocks, CardDirEntry* entry);
bool card_delete_file(MemoryCard& card, const std::string& name);
// Image address of the byte at `offset` of the file, or -1 when the file's
// chain of blocks ends (or leaves blocks 1-15) before it.
s32 card_file_address(const MemoryCard& card, const CardDirEntry& entry, u32 offset);
bool card_read_frame(const MemoryCard& card, u32 frame, u8* dst);
bool card_write_frame(MemoryCard& card, u32 frame, const u8* src);
