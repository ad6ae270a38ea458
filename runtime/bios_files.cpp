// BIOS file calls on the memory cards ("bu00:" port 0, "bu10:" port 1), the
// raw frame calls and the card status calls. Every call that changes a card
// writes its image file at once; completion reaches the game as card events.
#include <string_view>

#include "runtime/bios.h"
#include "runtime/bios_calls.h"
#include "runtime/bios_memory.h"
#include "runtime/bios_state.h"
#include "runtime/log.h"

using namespace bios_regs;

namespace {

constexpr u32 name_limit = 256;
constexpr u32 refused = 0xFFFFFFFF;
constexpr u32 mode_create = 0x200;
constexpr u32 mode_async = 0x8000;
constexpr u32 first_file_handle = 2;
constexpr u32 dir_entry_name_bytes = 20;

enum CardEventSpec : u32 { card_done = 0x0004, card_missing = 0x0100, card_failed = 0x8000 };

struct DeviceName {
    u32 port = 0;
    std::string file;
};

// "bu" + card digit + any character + ':' + file name; card '1' is port 1,
// anything else port 0.
bool card_device_parse(const std::string& name, DeviceName& out) {
    if (name.size() < 5 || name[0] != 'b' || name[1] != 'u' || name[4] != ':') return false;
    out.port = name[2] == '1' ? 1 : 0;
    out.file = name.substr(5);
    return true;
}

BiosFileHandle* open_handle(u32 number) {
    if (number >= bios_file_count) return nullptr;
    BiosFileHandle& h = bios.files[number];
    return h.in_use ? &h : nullptr;
}

// Raw card calls name the port in bit 4 of a0.
MemoryCard& raw_card(CpuContext* ctx) { return memory_card((ctx->r[a0] >> 4) & 1); }

// The pattern's end needs the name's end; '*' takes the rest of the name
// whatever it is; '?' takes any one character.
bool pattern_match(std::string_view pattern, std::string_view name) {
    for (size_t i = 0; i < pattern.size(); i++) {
        if (pattern[i] == '*') return true;
        if (i >= name.size() || (pattern[i] != '?' && pattern[i] != name[i])) return false;
    }
    return pattern.size() == name.size();
}

void write_dir_entry(CpuContext* ctx, u32 buf, const CardDirEntry& e) {
    for (u32 i = 0; i < dir_entry_name_bytes; i++) bios_write8(ctx, buf + i, i < e.name.size() ? u8(e.name[i]) : 0);
    bios_write32(ctx, buf + 20, 0x50);
    bios_write32(ctx, buf + 24, e.size);
    bios_write32(ctx, buf + 28, 0);
    bios_write32(ctx, buf + 32, e.first_block);
    bios_write32(ctx, buf + 36, 0);
}

void next_file_step(CpuContext* ctx, u32 buf) {
    DirectorySearch& s = bios.search;
    while (s.position < s.entries.size()) {
        const CardDirEntry& e = s.entries[s.position++];
        if (!pattern_match(s.pattern, e.name)) continue;
        write_dir_entry(ctx, buf, e);
        ctx->r[v0] = buf;
        return;
    }
    ctx->r[v0] = 0;
}

void transfer(CpuContext* ctx, bool write) {
    u32 buf = ctx->r[a1];
    u32 count = ctx->r[a2];
    if (write && ctx->r[a0] == 1) {  // standard output
        game_says(read_cstring(buf, count));
        ctx->r[v0] = count;
        return;
    }
    BiosFileHandle* h = open_handle(ctx->r[a0]);
    if (!h) {
        ctx->r[v0] = refused;
        return;
    }
    MemoryCard& card = memory_card(h->port);
    u32 n = 0;
    // A file never grows: the transfer stops at its size or at the end of its blocks.
    for (; n < count && h->position < h->entry.size; n++, h->position++) {
        s32 addr = card_file_address(card, h->entry, h->position);
        if (addr < 0) break;
        if (write) card.image[u32(addr)] = bios_read8(ctx, buf + n);
        else bios_write8(ctx, buf + n, card.image[u32(addr)]);
    }
    if (write) {
        card.dirty = true;
        card_write_image(card);
    }
    if (h->asynchronous) card_event_push(card_done);
    ctx->r[v0] = n;
}

}  // namespace

void b0_file_open(CpuContext* ctx) {
    std::string name = read_cstring(ctx->r[a0], name_limit);
    u32 mode = ctx->r[a1];
    ctx->r[v0] = refused;
    DeviceName dev;
    if (!card_device_parse(name, dev)) {
        if (log_enabled(log_bios)) log_line(log_bios, "open(%s): only memory card files are supported", name.c_str());
        return;
    }
    MemoryCard& card = memory_card(dev.port);
    if (!card_present(card)) return;
    CardDirEntry entry;
    if (mode & mode_create) {
        if (!card_create_file(card, dev.file, int(mode >> 16), &entry)) return;
        card_write_image(card);
    } else if (!card_find_file(card, dev.file, &entry)) {
        return;
    }
    for (u32 i = first_file_handle; i < bios_file_count; i++) {
        BiosFileHandle& h = bios.files[i];
        if (h.in_use) continue;
        h = BiosFileHandle{1, dev.port, entry, 0, u8((mode & mode_async) ? 1 : 0)};
        ctx->r[v0] = i;
        return;
    }
}

void b0_file_seek(CpuContext* ctx) {
    BiosFileHandle* h = open_handle(ctx->r[a0]);
    if (!h) {
        ctx->r[v0] = refused;
        return;
    }
    if (ctx->r[a2] == 1) h->position += ctx->r[a1];
    else h->position = ctx->r[a1];
    ctx->r[v0] = h->position;
}

void b0_file_read(CpuContext* ctx) { transfer(ctx, false); }

void b0_file_write(CpuContext* ctx) { transfer(ctx, true); }

void b0_file_close(CpuContext* ctx) {
    BiosFileHandle* h = open_handle(ctx->r[a0]);
    if (h) h->in_use = 0;
    ctx->r[v0] = h ? ctx->r[a0] : refused;
}

void b0_card_format(CpuContext* ctx) {
    DeviceName dev;
    ctx->r[v0] = 0;
    if (!card_device_parse(read_cstring(ctx->r[a0], name_limit), dev)) return;
    MemoryCard& card = memory_card(dev.port);
    if (!card_present(card)) return;
    card_format(card);
    card_write_image(card);
    ctx->r[v0] = 1;
}

void b0_file_first(CpuContext* ctx) {
    DeviceName dev;
    if (!card_device_parse(read_cstring(ctx->r[a0], name_limit), dev) || !card_present(memory_card(dev.port))) {
        ctx->r[v0] = 0;
        return;
    }
    DirectorySearch& s = bios.search;
    s.port = dev.port;
    s.pattern = dev.file.empty() ? "*" : dev.file;
    s.entries = card_list_directory(memory_card(dev.port));
    s.position = 0;
    next_file_step(ctx, ctx->r[a1]);
}

void b0_file_next(CpuContext* ctx) { next_file_step(ctx, ctx->r[a0]); }

void b0_file_delete(CpuContext* ctx) {
    DeviceName dev;
    ctx->r[v0] = 0;
    if (!card_device_parse(read_cstring(ctx->r[a0], name_limit), dev)) return;
    MemoryCard& card = memory_card(dev.port);
    if (!card_delete_file(card, dev.file)) return;
    card_write_image(card);
    ctx->r[v0] = 1;
}

void b0_frame_write(CpuContext* ctx) {
    u8 frame[card_frame_size];
    for (u32 i = 0; i < card_frame_size; i++) frame[i] = bios_read8(ctx, ctx->r[a2] + i);
    MemoryCard& card = raw_card(ctx);
    bool ok = card_present(card) && card_write_frame(card, ctx->r[a1], frame);
    if (ok) card_write_image(card);
    card_event_push(ok ? card_done : card_failed);
    ctx->r[v0] = 1;
}

void b0_frame_read(CpuContext* ctx) {
    u8 frame[card_frame_size];
    MemoryCard& card = raw_card(ctx);
    bool ok = card_present(card) && card_read_frame(card, ctx->r[a1], frame);
    if (ok)
        for (u32 i = 0; i < card_frame_size; i++) bios_write8(ctx, ctx->r[a2] + i, frame[i]);
    card_event_push(ok ? card_done : card_failed);
    ctx->r[v0] = 1;
}

void a0_card_status(CpuContext* ctx) {
    card_event_push(card_present(raw_card(ctx)) ? card_done : card_missing);
    ctx->r[v0] = 1;
}
