#include "frontend/settings_file.h"


#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "frontend/input/bindings.h"
#include "runtime/file_replace.h"
#include "runtime/log.h"
#include "runtime/settings.h"

namespace {

constexpr size_t max_line = 1023;

struct NamedSetting {
    const char* key;
    u8* flag;
    s32* integer;
    s32 minimum;
    s32 maximum;
};

const NamedSetting named_settings[] = {
    {"fullscreen", &setting_fullscreen, nullptr, 0, 0},
    {"font", &setting_font, nullptr, 0, 0},
    {"texreplace", &setting_texreplace, nullptr, 0, 0},
    {"fpscounter", &setting_fpscounter, nullptr, 0, 0},
    {"subtitles", &setting_subtitles, nullptr, 0, 0},
    {"autosave", &setting_autosave, nullptr, 0, 0},
    {"rewind", &setting_rewind, nullptr, 0, 0},
    {"gamefont", &setting_gamefont, nullptr, 0, 0},
    {"menuflames", &setting_menuflames, nullptr, 0, 0},
    {"menuzoom", nullptr, &setting_menuzoom, 30, 80},
    {"drawdist", nullptr, &setting_drawdist, 100, 400},
    {"aa", nullptr, &setting_aa, 0, 3},
    {"soundfilter", nullptr, &setting_soundfilter, 0, 2},
};

s32 clamp(s32 v, s32 low, s32 high) { return std::min(std::max(v, low), high); }

s32 fps_from(s32 v) { return v == 30 || v == 75 || v == 90 || v == 120 ? v : 60; }

s32 msaa_from(s32 v) { return v > 7 ? 8 : v > 3 ? 4 : v >= 2 ? 2 : 1; }

// Reads a line as scanf's conversions would: blanks in the pattern match any
// run of blanks, numbers are decimal with a sign and saturate at the ends of
// the int range instead of overflowing.
struct Scanner {
    const char* p;

    void blanks() {
        while (std::isspace(static_cast<unsigned char>(*p))) p++;
    }
    bool literal(const char* text) {
        for (; *text; text++) {
            if (*text == ' ') {
                blanks();
            } else if (*p == *text) {
                p++;
            } else {
                return false;
            }
        }
        return true;
    }
    bool integer(s32& out) {
        blanks();
        char* end = nullptr;
        int saved = errno;
        long v = std::strtol(p, &end, 10);
        errno = saved;
        if (end == p) return false;
        p = end;
        out = s32(std::clamp<long>(v, INT_MIN, INT_MAX));
        return true;
    }
    // A word of blanks-free text; words longer than `max` characters never name anything.
    bool word(size_t max, std::string& out) {
        blanks();
        const char* start = p;
        while (*p && !std::isspace(static_cast<unsigned char>(*p))) p++;
        if (p == start) return false;
        out.assign(start, size_t(p - start));
        if (out.size() > max) out.clear();
        return true;
    }
};

bool read_gfx_line(const char* line) {
    Scanner s{line};
    s32 v[5];
    const char* names[5] = {"gfx scale=", " aspect=", " crt=", " filter=", " fps="};
    int converted = 0;
    while (converted < 5 && s.literal(names[converted]) && s.integer(v[converted])) converted++;
    if (converted < 4) return false;
    setting_gfx_scale = clamp(v[0], 0, 9);
    setting_gfx_aspect = clamp(v[1], 0, 5);
    setting_gfx_crt = v[2] != 0;
    setting_gfx_filter = v[3] != 0;
    if (converted == 5) setting_gfx_fps = fps_from(v[4]);
    return true;
}

bool read_number_line(const char* line) {
    Scanner s{line};
    std::string key;
    s32 value = 0;
    if (!s.word(15, key) || !s.integer(value)) return false;
    bool applied = false;
    for (const NamedSetting& row : named_settings) {
        if (key != row.key) continue;
        if (row.flag) *row.flag = value != 0;
        else *row.integer = clamp(value, row.minimum, row.maximum);
        applied = true;
    }
    if (key == "msaa") {
        setting_msaa = msaa_from(value);
        applied = true;
    } else if (key == "prompts") {
        setting_prompts = clamp(value, 0, 3);
        applied = true;
    }
    return applied;
}

bool read_word_line(const char* line, const char* prefix, std::string& word) {
    Scanner s{line};
    return s.literal(prefix) && s.word(15, word);
}

void read_bind_line(const char* line) {
    Scanner s{line};
    std::string set_word;
    if (!s.literal("bind ") || !s.word(7, set_word)) return;
    s.blanks();
    const char* equals = std::strchr(s.p, '=');
    // Without "=" there is nothing to bind: the line is ignored, the action kept.
    if (!equals || equals == s.p) return;
    std::string name(s.p, size_t(equals - s.p));
    int set = set_word == "kbm" ? 0 : 1;
    int action = -1;
    for (int a = 0; a < input_action_count; a++)
        if (name == action_name(a)) action = a;
    if (action < 0) return;
    Binding* slots = binding_sets[set][action];
    for (int i = 0; i < bindings_per_action; i++) slots[i] = Binding{};
    int filled = 0;
    std::string_view rest(equals + 1);
    while (true) {
        size_t comma = rest.find(',');
        std::string_view piece = rest.substr(0, comma);
        Binding b;
        if (filled < bindings_per_action && binding_from_text(piece, b)) slots[filled++] = b;
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
}

void read_line(const char* line) {
    if (read_gfx_line(line) || read_number_line(line)) return;
    std::string word;
    if (read_word_line(line, "renderer ", word)) {
        setting_renderer = word == "vulkan";
        return;
    }
    if (read_word_line(line, "controls ", word)) {
        setting_controls = word == "keyboard" ? 0 : 1;
        return;
    }
    read_bind_line(line);
}

// Reads one line of at most max_line characters without its end (LF, CR LF, or
// the first CR). A longer line is read to its end and reported as too long.
bool next_line(std::FILE* f, std::string& line, bool& too_long) {
    line.clear();
    too_long = false;
    int c;
    bool any = false;
    while ((c = std::fgetc(f)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (line.size() < max_line) line.push_back(char(c));
        else too_long = true;
    }
    size_t cr = line.find('\r');
    if (cr != std::string::npos) line.resize(cr);
    return any;
}

bool read_settings_file(const std::string& path) {
    bindings_set_defaults(0);
    bindings_set_defaults(1);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::string line;
    bool too_long = false;
    while (next_line(f, line, too_long))
        if (!too_long) read_line(line.c_str());
    std::fclose(f);
    setting_drawdist = setting_drawdist < 150 ? 100 : setting_drawdist < 300 ? 200 : 400;
    return true;
}

void write_settings_file(const std::string& path) {
    std::string text = "# Written by the game's settings screen. Safe to delete to reset.\n";
    char line[128];
    std::snprintf(line, sizeof line, "gfx scale=%d aspect=%d crt=%d filter=%d fps=%d\n", setting_gfx_scale,
                  setting_gfx_aspect, setting_gfx_crt, setting_gfx_filter, setting_gfx_fps);
    text += line;
    const std::pair<const char*, int> numbers[] = {
        {"drawdist", setting_drawdist},       {"gamefont", setting_gamefont},     {"font", setting_font},
        {"menuzoom", setting_menuzoom},       {"autosave", setting_autosave},     {"rewind", setting_rewind},
        {"subtitles", setting_subtitles},     {"fpscounter", setting_fpscounter}, {"texreplace", setting_texreplace},
        {"fullscreen", setting_fullscreen},   {"aa", setting_aa},                 {"soundfilter", setting_soundfilter},
        {"menuflames", setting_menuflames},   {"msaa", setting_msaa},             {"prompts", setting_prompts},
    };
    for (const auto& [key, value] : numbers) text += std::string(key) + " " + std::to_string(value) + "\n";
    text += setting_renderer ? "renderer vulkan\n" : "renderer opengl\n";
    if (setting_controls >= 0) text += setting_controls == 0 ? "controls keyboard\n" : "controls controller\n";
    for (int set = 0; set < binding_set_count; set++) {
        for (int a = 0; a < input_action_count; a++) {
            std::string tokens;
            for (const Binding& b : binding_sets[set][a]) {
                if (b.kind == binding_none) continue;
                if (!tokens.empty()) tokens += ',';
                tokens += binding_to_text(b);
            }
            text += std::string("bind ") + (set == 0 ? "kbm " : "pad ") + action_name(a) + "=" + tokens + "\n";
        }
    }
    std::string error;
    if (!file_replace(path, path + ".new", text.data(), text.size(), error))
        log_line(log_host, "settings not saved: %s", error.c_str());
}

}  // namespace

const std::string& settings_path() {
    static const std::string path = [] {
        const char* env = std::getenv("VELD_SETTINGS");
        return std::string(env ? env : "settings.ini");
    }();
    return path;
}

bool settings_read() { return read_settings_file(settings_path()); }

void settings_write() { write_settings_file(settings_path()); }

