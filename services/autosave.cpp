#include "services/autosave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "runtime/bios.h"
#include "runtime/file_replace.h"
#include "runtime/game_call.h"
#include "runtime/log.h"
#include "runtime/memory.h"
#include "runtime/memory_card.h"

std::string autosave_level;
std::string autosave_checkpoint;

namespace {

constexpr u8 marker[4] = {'A', 'U', 'T', 'O'};

// The card image address of each byte of the file from `offset` on, or false
// when the file's chain of blocks does not reach all of them.
bool file_span(const MemoryCard& card, const CardDirEntry& entry, u32 offset, u32 size, std::vector<u32>& at) {
    at.clear();
    for (u32 i = 0; i < size; i++) {
        const s32 a = card_file_address(card, entry, offset + i);
        if (a < 0) return false;
        at.push_back(u32(a));
    }
    return true;
}

bool write_span(MemoryCard& card, const CardDirEntry& entry, u32 offset, const u8* bytes, u32 size) {
    std::vector<u32> at;
    if (!file_span(card, entry, offset, size, at)) return false;
    for (u32 i = 0; i < size; i++) card.image[at[i]] = bytes[i];
    card.dirty = true;
    return true;
}

}  // namespace

bool autosave_read_card(ProgressRecord& out) {
    const MemoryCard& card = memory_card(0);
    CardDirEntry entry;
    if (!card_present(card) || !card_find_file(card, game_save_file_name, &entry)) return false;
    std::vector<u32> at;
    if (!file_span(card, entry, autosave_marker_at, 4 + progress_record_size, at)) return false;
    for (u32 i = 0; i < 4; i++)
        if (card.image[at[i]] != marker[i]) return false;
    ProgressRecord record;
    for (u32 i = 0; i < progress_record_size; i++) record[i] = card.image[at[4 + i]];
    if (!progress_record_valid(record)) return false;
    out = record;
    return true;
}

bool autosave_read_file(ProgressRecord& out) {
    // Opened without blocking and judged by the opened file, so that a FIFO
    // or a folder in its place reads as no auto-save.
    const int fd = ::open(autosave_file_path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    u8 bytes[progress_record_size + 1];
    size_t got = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        while (got < sizeof bytes) {
            const ssize_t n = ::read(fd, bytes + got, sizeof bytes - got);
            if (n <= 0) break;
            got += size_t(n);
        }
    }
    ::close(fd);
    if (got != progress_record_size) return false;
    ProgressRecord record;
    std::copy(bytes, bytes + progress_record_size, record.begin());
    if (!progress_record_valid(record)) return false;
    out = record;
    return true;
}

bool autosave_record_read(ProgressRecord& out) { return autosave_read_card(out) || autosave_read_file(out); }

CardWrite card_save_file_ensure(CpuContext* ctx) {
    MemoryCard& card = memory_card(0);
    if (!card_present(card)) return CardWrite::refused;
    if (card_find_file(card, game_save_file_name, nullptr)) return CardWrite::done;
    if (bios_card_busy()) return CardWrite::busy;
    CardDirEntry entry;
    if (!card_create_file(card, game_save_file_name, 1, &entry)) {
        log_line(log_core, "memory card 1: no free block for the game's save file");
        return CardWrite::refused;
    }
    game_call_traceless(ctx, save_header_routine);
    u8 header[save_header_size];
    for (u32 i = 0; i < save_header_size; i++) header[i] = u8(ram_read8(save_header_address + i));
    write_span(card, entry, 0, header, save_header_size);
    card_write_image(card);
    log_line(log_core, "memory card 1: save file made");
    return CardWrite::done;
}

CardWrite autosave_to_card(CpuContext* ctx, const ProgressRecord& record) {
    MemoryCard& card = memory_card(0);
    if (!card_present(card)) return CardWrite::refused;
    if (bios_card_busy()) return CardWrite::busy;
    const CardWrite made = card_save_file_ensure(ctx);
    if (made != CardWrite::done) return made;
    CardDirEntry entry;
    card_find_file(card, game_save_file_name, &entry);
    u8 bytes[4 + progress_record_size];
    std::copy(marker, marker + 4, bytes);
    std::copy(record.begin(), record.end(), bytes + 4);
    if (!write_span(card, entry, autosave_marker_at, bytes, sizeof bytes)) return CardWrite::refused;
    card_write_image(card);
    return CardWrite::done;
}

CardWrite autosave_write(CpuContext* ctx) {
    const ProgressRecord record = progress_read(ctx);
    if (!progress_record_valid(record)) return CardWrite::refused;
    const CardWrite card = autosave_to_card(ctx, record);
    if (card != CardWrite::refused) return card;
    std::error_code ec;
    std::filesystem::create_directories("saves", ec);
    if (ec) return CardWrite::refused;
    std::string error;
    if (!file_replace(autosave_file_path, std::string(autosave_file_path) + ".tmp", record.data(), record.size(),
                      error)) {
        log_line(log_core, "could not write the auto-save: %s; the old file is kept", error.c_str());
        return CardWrite::refused;
    }
    return CardWrite::done;
}

std::string autosave_level_title() {
    struct Title {
        const char* level;
        const char* title;
    };
    static constexpr Title titles[] = {
        {"prsn", "Prison"},    {"sewr", "Sewers"}, {"city", "City"},         {"death", "Death"},
        {"roof", "Rooftops"},  {"grav", "Graveyard"}, {"pest", "Plague"},    {"tube", "War Factory"},
        {"war", "War"},        {"wh", "White House"}, {"bst", "The Beast"},
    };
    ProgressRecord record;
    if (!autosave_record_read(record)) return "";
    std::string name;
    for (u32 at = progress_level_at; at < progress_record_size && record[at] != 0 && record[at] != '_'; at++)
        name += char(record[at]);
    if (name.size() < 2 || name.size() > 5) return "";
    for (const Title& t : titles)
        if (name == t.level) return t.title;
    return "";
}
