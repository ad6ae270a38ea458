#include "services/chapters.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "services/state_files.h"

namespace fs = std::filesystem;

namespace {

const char* const chapter_folder = "saves/chapters";

// A name from game memory made safe as part of a file name.
std::string file_name_part(const std::string& name) {
    std::string out = name;
    for (char& c : out) {
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                          c == '-';
        if (!kept) c = '_';
    }
    return out;
}

// A chapter file's name without its extension, split at its first space into
// the number and "<level> <checkpoint>"; no space, no number.
struct ChapterName {
    std::string number;  // the digits, without leading zeros ("" for 0 or none)
    bool numbered = false;
    std::string rest;
};

ChapterName split(const fs::path& path) {
    const std::string stem = path.stem().string();
    ChapterName c;
    const size_t space = stem.find(' ');
    if (space == std::string::npos) return c;
    const std::string digits = stem.substr(0, space);
    c.rest = stem.substr(space + 1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char d) { return d >= '0' && d <= '9'; }))
        return c;
    c.numbered = true;
    c.number = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
    return c;
}

// Numbered files first, by their number's value (any number of digits), then
// by name.
bool chapter_before(const fs::path& a, const fs::path& b) {
    const ChapterName x = split(a), y = split(b);
    if (x.numbered != y.numbered) return x.numbered;
    if (x.number.size() != y.number.size()) return x.number.size() < y.number.size();
    if (x.number != y.number) return x.number < y.number;
    return a.filename() < b.filename();
}

bool same_ignoring_case(const std::string& a, const std::string& b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(x) == lower(y);
           });
}

}  // namespace

std::vector<std::string> chapter_files() {
    std::vector<fs::path> paths;
    std::error_code ec;
    for (auto it = fs::directory_iterator(chapter_folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".state") paths.push_back(it->path());
    std::sort(paths.begin(), paths.end(), chapter_before);
    std::vector<std::string> out;
    for (const fs::path& p : paths) out.push_back(p.string());
    return out;
}

void chapter_take(const std::string& level, const std::string& checkpoint, CpuContext* ctx, u32 resume_address) {
    const std::string name = file_name_part(level) + " " + file_name_part(checkpoint);
    const std::vector<std::string> files = chapter_files();
    for (const std::string& f : files)
        if (split(f).rest == name) return;
    std::error_code ec;
    fs::create_directories(chapter_folder, ec);
    if (ec) return;
    char number[24];
    std::snprintf(number, sizeof number, "%02zu ", files.size() + 1);
    pending_chapter_path = std::string(chapter_folder) + "/" + number + name + ".state";
    save_state_to_file(999, ctx, resume_address);
}

std::vector<std::string> chapter_list() {
    std::vector<std::string> labels;
    size_t position = 0;
    for (const std::string& f : chapter_files()) {
        const std::string rest = split(f).rest;
        const size_t space = rest.find(' ');
        std::string level = rest.substr(0, space);
        std::string checkpoint = space == std::string::npos ? std::string() : rest.substr(space + 1);
        if (level.size() > 2 && level.compare(level.size() - 2, 2, "_t") == 0) level.resize(level.size() - 2);
        if (checkpoint.size() > 2 && checkpoint.compare(0, 3, "Re_") == 0) checkpoint.erase(0, 3);
        const size_t underscore = checkpoint.find('_');
        if (underscore != std::string::npos && same_ignoring_case(checkpoint.substr(underscore + 1), level))
            checkpoint.resize(underscore);
        labels.push_back(std::to_string(++position) + ": " + checkpoint + " (" + level + ")");
    }
    return labels;
}
