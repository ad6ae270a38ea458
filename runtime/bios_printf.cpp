// What the game prints: the BIOS formatted print, the line print and the sink
// they share. The format is interpreted here, piece by piece, instead of being
// handed to the host's printf: widths, precisions and flags come from game
// memory, and each converted piece is held to the console's 511 characters.
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "runtime/bios.h"
#include "runtime/bios_calls.h"
#include "runtime/bios_memory.h"
#include "runtime/host.h"
#include "runtime/log.h"
#include "runtime/service_hooks.h"

using namespace bios_regs;

namespace {

constexpr u32 format_limit = 1024;
constexpr u32 string_arg_limit = 400;
constexpr size_t piece_limit = 511;  // a 512-byte buffer with its terminator
constexpr u32 number_limit = 100000; // widths and precisions saturate here
constexpr std::string_view spec_chars = "-+ #0123456789.lh";

// One converted piece; whatever would go past 511 characters is dropped.
struct Piece {
    std::string text;
    void add(char c, size_t count) { text.append(std::min(count, piece_limit - text.size()), c); }
    void add(std::string_view s) { text.append(s.substr(0, piece_limit - text.size())); }
};

struct ConversionSpec {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    u32 width = 0;
    bool has_precision = false;
    u32 precision = 0;
};

// Flags may stand anywhere; a '0' that does not continue a number is the
// zero flag; a run of digits is the width, or the precision after a '.'.
ConversionSpec parse_spec(std::string_view collected) {
    ConversionSpec spec;
    bool in_number = false;
    bool after_dot = false;
    for (char c : collected) {
        bool digit = c >= '0' && c <= '9';
        if (digit && !(c == '0' && !in_number && !after_dot)) {
            u32& n = after_dot ? spec.precision : spec.width;
            if (!in_number) n = 0;
            n = std::min(n * 10 + u32(c - '0'), number_limit);
            in_number = true;
            continue;
        }
        in_number = false;
        switch (c) {
            case '-': spec.left = true; break;
            case '+': spec.plus = true; break;
            case ' ': spec.space = true; break;
            case '#': spec.alt = true; break;
            case '0': spec.zero = true; break;
            case '.':
                spec.has_precision = true;
                spec.precision = 0;
                after_dot = true;
                break;
            default: break;
        }
    }
    return spec;
}

std::string digits_of(u32 v, u32 base, bool upper) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string d;
    do {
        d.insert(d.begin(), set[v % base]);
        v /= base;
    } while (v);
    return d;
}

// Sign or base prefix, leading zeros and digits, padded to the width: spaces
// on the right when left-aligned, zeros after the prefix with the 0 flag (and
// no precision), spaces on the left otherwise.
void add_padded(Piece& out, const ConversionSpec& spec, std::string_view prefix, size_t zeros,
                std::string_view digits) {
    size_t body = prefix.size() + zeros + digits.size();
    size_t pad = spec.width > body ? spec.width - body : 0;
    bool zero_pad = spec.zero && !spec.left && !spec.has_precision;
    if (!spec.left && !zero_pad) out.add(' ', pad);
    out.add(prefix);
    out.add('0', zeros + (zero_pad ? pad : 0));
    out.add(digits);
    if (spec.left) out.add(' ', pad);
}

void format_integer(Piece& out, const ConversionSpec& spec, char conv, u32 value) {
    std::string prefix;
    std::string digits;
    switch (conv) {
        case 'd': {
            bool negative = s32(value) < 0;
            digits = digits_of(negative ? 0u - value : value, 10, false);
            if (negative) prefix = "-";
            else if (spec.plus) prefix = "+";
            else if (spec.space) prefix = " ";
            break;
        }
        case 'u': digits = digits_of(value, 10, false); break;
        case 'o': digits = digits_of(value, 8, false); break;
        default:
            digits = digits_of(value, 16, conv == 'X');
            if (spec.alt && value) prefix = conv == 'X' ? "0X" : "0x";
            break;
    }
    if (spec.has_precision && spec.precision == 0 && value == 0) digits.clear();
    size_t zeros = spec.has_precision && spec.precision > digits.size() ? spec.precision - digits.size() : 0;
    if (conv == 'o' && spec.alt && zeros == 0 && (digits.empty() || digits[0] != '0')) zeros = 1;
    add_padded(out, spec, prefix, zeros, digits);
}

std::string format_text(CpuContext* ctx, std::string_view fmt) {
    std::string out;
    u32 arg = 1;
    for (size_t i = 0; i < fmt.size(); i++) {
        if (fmt[i] != '%') {
            out += fmt[i];
            continue;
        }
        std::string collected;
        size_t j = i + 1;
        for (; j < fmt.size() && spec_chars.find(fmt[j]) != std::string_view::npos; j++)
            if (fmt[j] != 'l' && fmt[j] != 'h') collected += fmt[j];
        if (j == fmt.size()) break;  // the format ends inside a conversion: dropped
        i = j;
        char conv = fmt[j];
        ConversionSpec spec = parse_spec(collected);
        Piece piece;
        switch (conv) {
            case '%': piece.add("%"); break;
            case 'd':
            case 'i': format_integer(piece, spec, 'd', bios_arg(ctx, arg++)); break;
            case 'u':
            case 'o':
            case 'x':
            case 'X': format_integer(piece, spec, conv, bios_arg(ctx, arg++)); break;
            case 'c': {
                char c = char(bios_arg(ctx, arg++));
                add_padded(piece, ConversionSpec{.left = spec.left, .width = spec.width}, {}, 0, {&c, 1});
                break;
            }
            case 's': {
                std::string s = read_cstring(bios_arg(ctx, arg++), string_arg_limit);
                if (spec.has_precision && spec.precision < s.size()) s.resize(spec.precision);
                add_padded(piece, ConversionSpec{.left = spec.left, .width = spec.width}, {}, 0, s);
                break;
            }
            case 'p': {
                char hex[9];
                std::snprintf(hex, sizeof hex, "%08X", bios_arg(ctx, arg++));
                piece.add(hex);
                break;
            }
            default:  // not a conversion: shown as it stands
                piece.add("%");
                piece.add(collected);
                piece.add(conv, 1);
                break;
        }
        // A piece ends at a zero byte, as a C string would (%c of 0).
        out.append(piece.text.c_str());
    }
    return out;
}

}  // namespace

void a0_printf(CpuContext* ctx) { game_says(format_text(ctx, read_cstring(ctx->r[a0], format_limit))); }

void b0_puts(CpuContext* ctx) { game_says(read_cstring(ctx->r[a0], format_limit) + "\n"); }

void game_says(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    service_hooks.game_text(text);
    if (log_enabled(log_host))
        log_line(log_host, "[frame %llu] game says: %s", (unsigned long long)host.emulated_frame_count(), text.c_str());
}
