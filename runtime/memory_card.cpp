#include "runtime/memory_card.h"

#include <algorithm>
#include <cstring>

namespace {

MemoryCard cards[2];

constexpr u32 broken_list_first = 16;
constexpr u32 broken_list_last = 35;
constexpr u32 header_copy_frame = 63;

u8* frame_at(MemoryCard& card, u32 frame) { return card.image.data() + frame * card_frame_size; }
const u8* frame_at(const MemoryCard& card, u32 frame) { return card.image.data() + frame * card_frame_size; }

u32 get32(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }
u16 get16(const u8* p) { return u16(p[0] | p[1] << 8); }
void put32(u8* p, u32 v) {
    for (int i = 0; i < 4; i++) p[i] = u8(v >> (8 * i));
}
void put16(u8* p, u16 v) {
    p[0] = u8(v);
    p[1] = u8(v >> 8);
}

// Byte 127 of a frame is the XOR of its bytes 0-126.
void seal_frame(u8* f) {
    u8 x = 0;
    for (u32 i = 0; i < card_frame_size - 1; i++) x ^= f[i];
    f[card_frame_size - 1] = x;
}

bool is_data_block(u32 block) { return block >= 1 && block <= card_data_blocks; }

// Directory frame fields.
u32 dir_state(const u8* f) { return get32(f + 0); }
u32 dir_size(const u8* f) { return get32(f + 4); }
u16 dir_next(const u8* f) { return get16(f + 8); }
constexpr u32 dir_name_offset = 10;
constexpr u32 dir_name_bytes = 21;

}  // namespace

MemoryCard& memory_card(u32 port) { return cards[port & 1]; }

void card_format(MemoryCard& card) {
    card.image.fill(0);
    u8* header = frame_at(card, 0);
    header[0] = 'M';
    header[1] = 'C';
    seal_frame(header);
    for (u32 i = 1; i <= card_data_blocks; i++) {
        u8* f = frame_at(card, i);
        put32(f + 0, card_block_free);
        put16(f + 8, card_link_end);
        seal_frame(f);
    }
    for (u32 i = broken_list_first; i <= broken_list_last; i++) {
        u8* f = frame_at(card, i);
        put32(f + 0, 0xFFFFFFFFu);
        put16(f + 8, 0xFFFF);
        seal_frame(f);
    }
    std::memcpy(frame_at(card, header_copy_frame), header, card_frame_size);
    card.dirty = true;
}

std::vector<CardDirEntry> card_list_directory(const MemoryCard& card) {
    std::vector<CardDirEntry> list;
    for (u32 i = 1; i <= card_data_blocks; i++) {
        const u8* f = frame_at(card, i);
        if (dir_state(f) != card_block_first) continue;
        const char* name = reinterpret_cast<const char*>(f + dir_name_offset);
        list.push_back(CardDirEntry{std::string(name, strnlen(name, dir_name_bytes)), i, dir_size(f)});
    }
    return list;
}

bool card_find_file(const MemoryCard& card, const std::string& name, CardDirEntry* entry) {
    for (CardDirEntry& e : card_list_directory(card)) {
        if (e.name != name) continue;
        if (entry) *entry = std::move(e);
        return true;
    }
    return false;
}

bool card_create_file(MemoryCard& card, const std::string& name, int blocks, CardDirEntry* entry) {
    if (blocks < 1 || card_find_file(card, name, nullptr)) return false;
    std::vector<u32> chain;
    for (u32 i = 1; i <= card_data_blocks && chain.size() < size_t(blocks); i++)
        if ((dir_state(frame_at(card, i)) & 0xF0) == card_block_free) chain.push_back(i);
    if (chain.size() < size_t(blocks)) return false;

    for (size_t k = 0; k < chain.size(); k++) {
        u8* f = frame_at(card, chain[k]);
        std::memset(f, 0, card_frame_size);
        bool last = k + 1 == chain.size();
        if (k == 0) {
            put32(f + 0, card_block_first);
            put32(f + 4, u32(blocks) * card_block_size);
            std::memcpy(f + dir_name_offset, name.data(), std::min<size_t>(name.size(), card_name_max));
        } else {
            put32(f + 0, last ? card_block_last : card_block_middle);
        }
        put16(f + 8, last ? card_link_end : u16(chain[k + 1] - 1));
        seal_frame(f);
        std::memset(card.image.data() + chain[k] * card_block_size, 0, card_block_size);
    }
    card.dirty = true;
    if (entry) *entry = CardDirEntry{name, chain[0], u32(blocks) * card_block_size};
    return true;
}

bool card_delete_file(MemoryCard& card, const std::string& name) {
    CardDirEntry e;
    if (!card_find_file(card, name, &e)) return false;
    u32 block = e.first_block;
    for (u32 step = 0; step < card_data_blocks && is_data_block(block); step++) {
        u8* f = frame_at(card, block);
        put32(f + 0, (dir_state(f) & 0x0F) | card_block_free);
        seal_frame(f);
        u16 next = dir_next(f);
        if (next > card_data_blocks - 1) break;
        block = u32(next) + 1;
    }
    card.dirty = true;
    return true;
}

s32 card_file_address(const MemoryCard& card, const CardDirEntry& entry, u32 offset) {
    u32 block = entry.first_block;
    if (!is_data_block(block)) return -1;
    u32 steps = offset / card_block_size;
    // A file has at most 15 blocks: a longer walk can only go round a damaged chain.
    if (steps >= card_data_blocks) return -1;
    for (u32 i = 0; i < steps; i++) {
        u16 next = dir_next(frame_at(card, block));
        if (next > card_data_blocks - 1) return -1;  // the end mark, or a link out of range
        block = u32(next) + 1;
    }
    return s32(block * card_block_size + offset % card_block_size);
}

bool card_read_frame(const MemoryCard& card, u32 frame, u8* dst) {
    if (frame >= card_frame_count) return false;
    std::memcpy(dst, frame_at(card, frame), card_frame_size);
    return true;
}

bool card_write_frame(MemoryCard& card, u32 frame, const u8* src) {
    if (frame >= card_frame_count) return false;
    std::memcpy(frame_at(card, frame), src, card_frame_size);
    card.dirty = true;
    return true;
}
