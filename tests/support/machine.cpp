#include "tests/support/machine.h"

#include <sys/wait.h>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/wiring.h"
#include "devices/machine.h"
#include "devices/spu.h"
#include "frontend/ui/notice.h"
#include "game/engine/cd_file.h"
#include "runtime/code_sites.h"
#include "runtime/dispatch.h"
#include "runtime/test_seam.h"
#include "services/autosave.h"
#include "services/deaths.h"
#include "services/frame_services_state.h"
#include "services/menu_flames_standin.h"
#include "services/per_frame_standins.h"
#include "services/sim60.h"
#include "services/state_files.h"
#include "services/state_resume.h"
#include "services/voice_clips_standin.h"
#include "tests/support/frame_tail_view.h"
#include "tests/support/hook_recorders.h"

CpuContext* test_machine_reset() {
    cpu_context_reset_and_publish();
    app_wire();
    hook_recorders_install();
    call_depth = 0;
    function_map_clear();
    seam_clear();
    code_sites_reset(*game_functions.sites);
    frame_tail_reset();
    voice_clips_standin = VoiceClipsStandin{};
    archive_directory_end = 0;
    menu_flames_standin_answer = nullptr;
    pending_load = pending_save = pending_boss_lives = -1;
    autosave_load_requested = 0;
    boss_checkpoint_restored = 0;
    pending_chapter_path.clear();
    resume_pending = 0;
    resume_address = 0;
    sim60_level.clear();
    sim60_demo = 0;
    notice = Notice{};
    autosave_level.clear();
    autosave_checkpoint.clear();
    last_checkpoint_level.clear();
    gameover_source = gameover_record = ProgressRecord{};
    gameover_reload_frame = 0;
    checkpoint_pending = boss_checkpoint_taken = 0;
    tracked_boss = 0;
    last_draw_frame = 0;
    services_frame = ~u64(0);
    last_progress_frame = last_print_frame = 0;
    demo_loading = card_setup_done = autosave_waiting = boss_checkpoint_logged = 0;
    boss_start_health = boss_prev_health = 0;
    boss_retry_frame = 0;
    per_frame_standins = PerFrameStandins{};
    machine_reset(&cpu);
    return &cpu;
}

void test_functions(std::initializer_list<FunctionTableEntry> entries) {
    std::vector<FunctionTableEntry> v(entries);
    function_map_build(v.data(), u32(v.size()));
}

namespace {

// The folders test_temp_dir made, removed when the process that made them ends
// (a forked child leaves its parent's folders alone). Disc images of tens of
// megabytes are written there, once per test process.
struct TempDirs {
    pid_t owner = ::getpid();
    std::vector<std::filesystem::path> paths;
    ~TempDirs() {
        if (::getpid() != owner) return;
        std::error_code ec;
        for (const auto& p : paths) std::filesystem::remove_all(p, ec);
    }
};

TempDirs& temp_dirs() {
    static TempDirs dirs;
    return dirs;
}

}  // namespace

std::string test_temp_dir(const std::string& name) {
    namespace fs = std::filesystem;
    fs::path p = fs::temp_directory_path() / ("corvanix_test_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    TempDirs& dirs = temp_dirs();
    if (std::find(dirs.paths.begin(), dirs.paths.end(), p) == dirs.paths.end()) dirs.paths.push_back(p);
    return p.string();
}

int run_command(const std::string& command, std::string* output) {
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int status = pclose(p);
    if (output) *output = out;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
