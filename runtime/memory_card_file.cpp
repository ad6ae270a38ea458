#include "runtime/memory_card_file.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "runtime/file_replace.h"
#include "runtime/log.h"

namespace fs = std::filesystem;

namespace {

std::string temp_path(const MemoryCard& card) { return card.path + ".tmp"; }

// Reads the first 128 KB of the file; true when all of it was there and it
// starts like a card image.
bool read_image(MemoryCard& card) {
    FILE* f = std::fopen(card.path.c_str(), "rb");
    if (!f) return false;
    size_t got = std::fread(card.image.data(), 1, card_image_size, f);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    return !failed && got == card_image_size && card.image[0] == 'M' && card.image[1] == 'C';
}

// Renames a damaged card file to "<path>.bad" (or .bad1, .bad2, ... when
// earlier ones are kept there) so that formatting a fresh card loses nothing.
bool move_aside(const std::string& path) {
    std::error_code ec;
    for (int i = 0; i < 100; i++) {
        std::string bad = path + ".bad" + (i ? std::to_string(i) : std::string());
        if (fs::symlink_status(bad, ec).type() != fs::file_type::not_found) continue;
        fs::rename(path, bad, ec);
        if (ec) {
            log_line(log_pad, "cannot move memory card %s aside: %s", path.c_str(), ec.message().c_str());
            return false;
        }
        log_line(log_pad, "memory card %s moved to %s", path.c_str(), bad.c_str());
        return true;
    }
    log_line(log_pad, "cannot move memory card %s aside: too many .bad files", path.c_str());
    return false;
}

}  // namespace

bool card_load(MemoryCard& card, const std::string& path) {
    card.path = path;
    card.image.fill(0);
    std::error_code ec;
    bool missing = fs::symlink_status(path, ec).type() == fs::file_type::not_found;
    if (!missing) {
        if (read_image(card)) {
            card.dirty = false;
            return true;
        }
        log_line(log_pad, "memory card %s is not a 128 KB .mcr image; reformatting", path.c_str());
        if (!move_aside(path)) {
            log_line(log_pad, "memory card %s is left out of this run so that the file stays as it is",
                     path.c_str());
            card.path.clear();
            card.image.fill(0);
            card.dirty = false;
            return false;
        }
    }
    card_format(card);
    card_write_image(card);
    return true;
}

bool card_write_temp(const MemoryCard& card, std::string& error) {
    return file_write_synced(temp_path(card), card.image.data(), card_image_size, error);
}

bool card_commit_temp(const MemoryCard& card, std::string& error) {
    return file_commit(temp_path(card), card.path, error);
}

void card_write_image(MemoryCard& card) {
    if (!card.dirty || !card_present(card)) return;
    std::string error;
    if (!card_write_temp(card, error) || !card_commit_temp(card, error)) {
        log_line(log_pad, "cannot write memory card %s", card.path.c_str());
        log_line(log_pad, "  %s", error.c_str());
        return;
    }
    card.dirty = false;
}
