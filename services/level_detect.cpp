#include "services/level_detect.h"

#include "frontend/frontend.h"
#include "runtime/log.h"
#include "services/frame_services_state.h"
#include "services/sim60.h"

void level_from_game_printf(const std::string& text) {
    sim60_level_from_file(text);
    last_print_frame = emulated_frame_count();
    if (text.size() <= 3) return;
    if (text.find(".dem") != std::string::npos || text.find(".DEM") != std::string::npos) demo_loading = 1;
    if (text.size() > 5 && (text.find("_t.trg") != std::string::npos || text.find("_T.TRG") != std::string::npos)) {
        demo_loading = 0;
        const char* blanks = " \r\n\t";
        const size_t first = text.find_first_not_of(blanks);
        const std::string name = first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(blanks) + 1 - first);
        log_line(log_core, "level loading: %s", name.c_str());
    }
}
