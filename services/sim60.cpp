#include "services/sim60.h"

#include <cctype>

#include "runtime/cpu_context.h"
#include "runtime/log.h"
#include "runtime/settings.h"

u8 sim60_forced = 0;
std::string sim60_level;
u8 sim60_demo = 0;
u8 sim60_drawing = 0;

bool sim60_level_listed(const std::string& name) {
    static const char* const levels[] = {"wh", "war", "bst", "prsn", "sewr", "city", "roof", "grav", "pest", "tube", "death"};
    for (const char* level : levels)
        if (name == level) return true;
    return false;
}

void sim60_update_level() {
    const u32 active = sim60_forced ? 1 : settings_applied.sim60_blocked ? 0 : sim60_level_listed(sim60_level) ? 1 : 0;
    if (active != sim60_active)
        log_line(log_host, "60 Hz simulation %s (level \"%s\"%s)", active ? "on" : "off", sim60_level.c_str(),
                 sim60_demo ? ", demo" : "");
    sim60_active = active;
    cycle_factor = active || !sim60_level.empty() ? 1 : 8;
}

void sim60_level_from_file(const std::string& line) {
    std::string copy;
    copy.reserve(line.size());
    for (char c : line) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u == ' ' || u == '\t' || u == '\r' || u == '\n' || u == '\v' || u == '\f') continue;
        copy += char(std::tolower(u));
    }
    const size_t level_end = copy.find("_t.trg");
    if (copy.size() >= 6 && level_end != std::string::npos) {
        sim60_level = copy.substr(0, level_end);
        sim60_demo = 0;
    }
    if (copy == "title.bmr") {
        sim60_level.clear();
        sim60_demo = 0;
    }
    if (copy.size() >= 4 && copy.find(".dem") != std::string::npos) sim60_demo = 1;
    sim60_update_level();
}

bool sim60_is_drawing() { return sim60_drawing != 0; }
