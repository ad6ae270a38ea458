#include "services/state_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "frontend/audio_feed.h"
#include "frontend/toast.h"
#include "runtime/events.h"
#include "runtime/file_replace.h"
#include "runtime/game_memory.h"
#include "runtime/log.h"
#include "runtime/memory_card.h"
#include "runtime/nonlocal.h"
#include "runtime/replacement_hooks.h"
#include "runtime/reset_after_load.h"
#include "services/autosave.h"
#include "services/chapters.h"
#include "services/frame_services_state.h"
#include "services/progress_record.h"
#include "services/rewind.h"
#include "services/save_state.h"
#include "services/state_resume.h"
#include "services/voice_clips.h"

s32 pending_load = -1;
s32 pending_save = -1;
s32 pending_boss_lives = -1;
u8 autosave_load_requested = 0;
std::string pending_chapter_path;
u8 boss_checkpoint_restored = 0;

namespace {

constexpr u32 lives_count = 0x800FF874;
const char* const load_failed = "Could not load that save";

enum class FileRead { ok, missing, refused };

// The whole file, when it is a regular file of at most state_file_most bytes.
// Opened without blocking, so that a FIFO in a slot's place cannot hold the
// game up, and judged by the opened file itself.
FileRead read_state_file(const std::string& path, std::vector<u8>& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FileRead::missing;
    struct stat st;
    FileRead result = FileRead::refused;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && u64(st.st_size) <= state_file_most) {
        bytes.clear();
        bytes.reserve(size_t(st.st_size));
        u8 chunk[65536];
        result = FileRead::ok;
        while (true) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n == 0) break;
            if (n < 0 || bytes.size() + size_t(n) > state_file_most) {
                result = n < 0 ? FileRead::missing : FileRead::refused;
                break;
            }
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
    }
    ::close(fd);
    return result;
}

void refuse(const char* line, const std::string& path) {
    log_line(log_core, line, path.c_str());
    show_toast(load_failed);
}

// The steps that make the rest of the program agree with a loaded machine,
// then the jump to the resume point.
[[noreturn]] void finish_load(CpuContext* ctx, s32 n, u32 resume) {
    deadline_refresh(ctx);
    card_write_image(memory_card(0));
    audio_flush();
    voice_reset_after_load(1);
    show_toast(n >= 1000 ? "Chapter " + std::to_string(n - 999) + " loaded" : "State " + std::to_string(n) + " loaded");
    if (pending_boss_lives >= 0) {
        game_write32(ctx, lives_count, u32(pending_boss_lives));
        pending_boss_lives = -1;
        boss_checkpoint_restored = 1;
        show_toast("Boss checkpoint");
    }
    replacement_hooks.vram_written(0, 0, 1024, 512);
    resume_address = resume;
    resume_pending = 1;
    checkpoint_pending = 0;
    demo_loading = 0;
    const ProgressNames names = progress_names(ctx);
    autosave_level = names.level;
    autosave_checkpoint = names.checkpoint;
    rewind_reset();
    reset_after_load();
    throw StateLoaded{};
}

}  // namespace

void request_state_save(s32 n) { pending_save = n; }

void request_state_load(s32 n) {
    if (n == 0) autosave_load_requested = 1;
    else pending_load = n;
}

std::string state_path(s32 n) {
    std::error_code ec;
    std::filesystem::create_directories("saves", ec);
    if (n == 0) return "saves/autosave.sav";
    if (n >= 1 && n <= 998) return "saves/slot" + std::to_string(n) + ".state";
    if (n == 999) return pending_chapter_path;
    if (n >= 1000) {
        const std::vector<std::string> chapters = chapter_files();
        const size_t i = size_t(n - 1000);
        if (i < chapters.size()) return chapters[i];
    }
    return "saves/chapters/none";
}

bool save_state_to_file(s32 n, CpuContext* ctx, u32 resume_address) {
    StateStream s = state_writer();
    save_state_serialize(s, ctx, resume_address);
    const std::string path = state_path(n);
    const std::string temp = path + ".tmp";
    std::string error;
    if (!file_write_synced(temp, s.buffer.data(), s.buffer.size(), error)) {
        log_line(log_core, "could not save state: %s", error.c_str());
        return false;
    }
    log_line(log_core, "saved state to %s (%zu KB)", path.c_str(), s.buffer.size() / 1024);
    if (!file_commit(temp, path, error)) {
        log_line(log_core, "could not save state: %s; the old file is kept", error.c_str());
        return false;
    }
    return true;
}

void state_load_file(CpuContext* ctx) {
    if (pending_load < 0) return;
    const s32 n = pending_load;
    pending_load = -1;
    const std::string path = state_path(n);

    std::vector<u8> bytes;
    switch (read_state_file(path, bytes)) {
        case FileRead::missing: return show_toast(load_failed);
        case FileRead::refused: return refuse("%s is not a compatible save state", path);
        case FileRead::ok: break;
    }
    switch (state_check(bytes)) {
        case StateCheck::foreign: return refuse("%s is not a compatible save state", path);
        case StateCheck::damaged: return refuse("%s is damaged; nothing was loaded", path);
        case StateCheck::sound: break;
    }
    StateStream s = state_reader(std::move(bytes));
    u32 resume = 0;
    save_state_serialize(s, ctx, resume);
    if (!s.ok) {
        // The check above read the same bytes whole; a section that reads
        // differently the second time is a fault of its reader.
        log_line(log_core, "%s was checked whole but did not load whole; the game state may be inconsistent",
                 path.c_str());
        return show_toast(load_failed);
    }
    finish_load(ctx, n, resume);
}

bool state_slot_exists(s32 n) { return path_exists(state_path(n)); }

bool path_exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec) && !ec;
}

std::string state_file_date_text(s32 n) {
    struct stat st;
    if (::stat(state_path(n).c_str(), &st) != 0) return "empty";
    std::tm local{};
    if (!localtime_r(&st.st_mtime, &local)) return "empty";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}
