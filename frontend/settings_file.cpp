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

s32 clamp(s32 v, s32 low, s32 high) { return std::min(std::max(v, low), high); }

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

// A number read from the file as the setting takes it.
s32 value_from_file(const SettingField& f, s32 v) {
    if (f.form == SettingForm::flag) return v != 0;
    return f.from_file ? f.from_file(v) : clamp(v, f.minimum, f.maximum);
}

// "gfx scale=N aspect=N crt=N filter=N fps=N": all but the last are needed.
bool read_gfx_line(const char* line) {
    Scanner s{line};
    const SettingField* fields[setting_field_count];
    s32 values[setting_field_count];
    u32 count = 0, converted = 0;
    for (u32 i = 0; i < setting_field_count; i++)
        if (setting_fields[i].gfx_line) fields[count++] = &setting_fields[i];
    bool first = true;
    for (; converted < count; converted++, first = false) {
        std::string name = std::string(first ? "gfx " : " ") + fields[converted]->key + "=";
        if (!s.literal(name.c_str()) || !s.integer(values[converted])) break;
    }
    if (converted + 1 < count) return false;
    for (u32 i = 0; i < converted; i++) settings.*fields[i]->value = value_from_file(*fields[i], values[i]);
    return true;
}

// "key N" for a setting of its own line.
bool read_number_line(const char* line) {
    Scanner s{line};
    std::string key;
    s32 value = 0;
    if (!s.word(15, key) || !s.integer(value)) return false;
    for (u32 i = 0; i < setting_field_count; i++) {
        const SettingField& f = setting_fields[i];
        if (f.gfx_line || f.form == SettingForm::word || key != f.key) continue;
        settings.*f.value = value_from_file(f, value);
        return true;
    }
    return false;
}

// "key WORD" for a setting of two words.
bool read_word_line(const char* line) {
    for (u32 i = 0; i < setting_field_count; i++) {
        const SettingField& f = setting_fields[i];
        if (f.form != SettingForm::word) continue;
        Scanner s{line};
        std::string word;
        if (!s.literal(f.key) || !s.literal(" ") || !s.word(15, word)) continue;
        settings.*f.value = word == f.words[0] ? 0 : word == f.words[1] ? 1 : f.other_word;
        return true;
    }
    return false;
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
    if (read_gfx_line(line) || read_number_line(line) || read_word_line(line)) return;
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
    return true;
}

void write_settings_file(const std::string& path) {
    std::string text = "# Written by the game's settings screen. Safe to delete to reset.\n";
    std::string gfx = "gfx";
    for (u32 i = 0; i < setting_field_count; i++) {
        const SettingField& f = setting_fields[i];
        const s32 value = settings.*f.value;
        if (f.gfx_line) gfx += std::string(" ") + f.key + "=" + std::to_string(value);
    }
    text += gfx + "\n";
    for (u32 i = 0; i < setting_field_count; i++) {
        const SettingField& f = setting_fields[i];
        const s32 value = settings.*f.value;
        if (f.gfx_line) continue;
        if (f.form != SettingForm::word) text += std::string(f.key) + " " + std::to_string(value) + "\n";
        // A word setting never chosen (below 0) is left out.
        else if (value >= 0) text += std::string(f.key) + " " + f.words[value != 0] + "\n";
    }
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

