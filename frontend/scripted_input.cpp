#include "frontend/scripted_input.h"

#include <string>

#include "runtime/decimal.h"

std::vector<PressEntry> press_entries;

namespace {

struct ButtonName {
    const char* name;
    u16 bits;
};
constexpr ButtonName button_names[] = {
    {"REWIND", 0},      {"SQUARE", 0x8000}, {"CROSS", 0x4000}, {"CIRCLE", 0x2000}, {"TRIANGLE", 0x1000},
    {"R1", 0x0800},     {"L1", 0x0400},     {"R2", 0x0200},    {"L2", 0x0100},     {"LEFT", 0x0080},
    {"DOWN", 0x0040},   {"RIGHT", 0x0020},  {"UP", 0x0010},    {"START", 0x0008},  {"SELECT", 0x0001},
};

}  // namespace

bool parse_press_option(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t comma = text.find(',', pos);
        std::string_view entry = text.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
        pos = comma == std::string_view::npos ? text.size() : comma + 1;
        size_t at = entry.find('@');
        if (entry.empty() || at == std::string_view::npos) return false;
        std::string_view name = entry.substr(0, at);
        const ButtonName* found = nullptr;
        for (const auto& b : button_names)
            if (name == b.name) found = &b;
        if (!found) return false;
        std::string rest(entry.substr(at + 1));
        u64 first = parse_decimal_u64(rest.c_str());
        u64 frames = 6;
        size_t plus = rest.find('+');
        if (plus != std::string::npos) frames = parse_decimal_u64(rest.c_str() + plus + 1);
        u64 end = first + frames < first ? ~u64(0) : first + frames;
        press_entries.push_back({found->bits, first, end});
    }
    return true;
}
