#include "tests/support/mdec_bitstream_coder.h"

#include <cstdlib>
#include <stdexcept>
#include <unordered_map>

namespace mdec_coder {

namespace {

struct Vlc {
    uint32_t bits;  // the code without its sign bit
    uint32_t length;
    uint32_t run;
    uint32_t level;  // magnitude
};

// The short AC codes of the usual movie code set (a sign bit follows each),
// and a few long ones that begin with eight zero bits.
const Vlc ac_codes[] = {
    {0b11, 2, 0, 1},          {0b011, 3, 1, 1},         {0b0100, 4, 0, 2},        {0b0101, 4, 2, 1},
    {0b00101, 5, 0, 3},       {0b00111, 5, 3, 1},       {0b00110, 5, 4, 1},       {0b000110, 6, 1, 2},
    {0b000111, 6, 5, 1},      {0b000101, 6, 6, 1},      {0b000100, 6, 7, 1},      {0b0000110, 7, 0, 4},
    {0b0000100, 7, 2, 2},     {0b0000111, 7, 8, 1},     {0b0000101, 7, 9, 1},     {0b00100110, 8, 0, 5},
    {0b00100001, 8, 0, 6},    {0b00100101, 8, 1, 3},    {0b00100100, 8, 3, 2},    {0b00100111, 8, 10, 1},
    {0b00100011, 8, 11, 1},   {0b00100010, 8, 12, 1},   {0b00100000, 8, 13, 1},   {0b0000000011111, 13, 0, 12},
    {0b0000000011110, 13, 0, 13}, {0b000000000111111, 15, 0, 14}, {0b0000000000011111, 16, 0, 15},
};
constexpr uint32_t eob_bits = 0b10, eob_length = 2;
constexpr uint32_t escape_bits = 0b000001, escape_length = 6;
constexpr uint16_t eob_code = 0xfe00, escape_code = 0x7c1f;

struct DcSize {
    uint32_t bits;
    uint32_t length;
};
const DcSize luma_sizes[9] = {{0b100, 3}, {0b00, 2}, {0b01, 2}, {0b101, 3}, {0b110, 3},
                              {0b1110, 4}, {0b11110, 5}, {0b111110, 6}, {0b1111110, 7}};
const DcSize chroma_sizes[9] = {{0b00, 2}, {0b01, 2}, {0b10, 2}, {0b110, 3}, {0b1110, 4},
                                {0b11110, 5}, {0b111110, 6}, {0b1111110, 7}, {0b11111110, 8}};

struct BitWriter {
    std::vector<uint16_t> units;
    uint32_t used = 16;
    void put(uint32_t value, uint32_t length) {
        for (uint32_t i = length; i-- > 0;) {
            if (used == 16) {
                units.push_back(0);
                used = 0;
            }
            if ((value >> i) & 1) units.back() |= uint16_t(1u << (15 - used));
            used++;
        }
    }
};

const Vlc* find_ac(uint32_t run, uint32_t level) {
    for (const Vlc& v : ac_codes)
        if (v.run == run && v.level == level) return &v;
    return nullptr;
}

uint16_t ac_code(const Coefficient& c) { return uint16_t((c.run << 10) | (uint32_t(c.level) & 0x3ff)); }

uint32_t frame_words(const MovieFrame& f, size_t codes) { return f.words != 0 ? f.words : uint32_t((codes + 1) / 2); }

void put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
}

}  // namespace

std::vector<uint8_t> encode(const MovieFrame& frame) {
    BitWriter w;
    int32_t pred[3] = {0, 0, 0};
    for (size_t b = 0; b < frame.blocks.size(); ++b) {
        const Block& block = frame.blocks[b];
        if (frame.version < 3) {
            w.put(block.dc & 0x3ff, 10);
        } else {
            const uint32_t kind = uint32_t(b % 6);
            const uint32_t slot = kind < 2 ? kind : 2;
            int32_t diff = int32_t((block.dc - uint32_t(pred[slot])) & 0xff);
            if (diff >= 128) diff -= 256;
            uint32_t size = 0;
            while (size < 8 && std::abs(diff) >= (1 << size)) size++;
            const DcSize& s = slot < 2 ? chroma_sizes[size] : luma_sizes[size];
            w.put(s.bits, s.length);
            if (size > 0) w.put(diff > 0 ? uint32_t(diff) : uint32_t(diff + (1 << size) - 1), size);
            pred[slot] += diff;
        }
        for (const Coefficient& c : block.ac) {
            const Vlc* v = find_ac(c.run, uint32_t(std::abs(c.level)));
            if (v != nullptr) {
                w.put(v->bits, v->length);
                w.put(c.level < 0 ? 1 : 0, 1);
            } else {
                w.put(escape_bits, escape_length);
                w.put(ac_code(c), 16);
            }
        }
        w.put(eob_bits, eob_length);
    }
    w.put(frame.version < 3 ? 0x1ff : 0x3ff, 10);
    for (int i = 0; i < 4; ++i) w.units.push_back(0);  // read ahead by the window

    size_t codes = 0;
    for (const Block& b : frame.blocks) codes += 2 + b.ac.size();
    std::vector<uint8_t> out(8 + 2 * w.units.size());
    put16(out, 0, frame_words(frame, codes));
    put16(out, 2, frame.command_high);
    put16(out, 4, frame.quant);
    put16(out, 6, frame.version);
    for (size_t i = 0; i < w.units.size(); ++i) put16(out, 8 + 2 * i, w.units[i]);
    return out;
}

std::vector<uint8_t> run_length_codes(const MovieFrame& frame) {
    std::vector<uint16_t> codes;
    const uint32_t q = (frame.quant << 10) & 0xffff;
    for (size_t b = 0; b < frame.blocks.size(); ++b) {
        const Block& block = frame.blocks[b];
        if (frame.version < 3) {
            codes.push_back(uint16_t((block.dc & 0x3ff) | q));
        } else {
            codes.push_back(uint16_t(((block.dc & 0xff) << 2) | q));
        }
        for (const Coefficient& c : block.ac) codes.push_back(ac_code(c));
        codes.push_back(eob_code);
    }
    const uint32_t n = frame_words(frame, codes.size());
    std::vector<uint8_t> out(4 + 4 * size_t(n));
    put16(out, 0, n);
    put16(out, 2, frame.command_high);
    for (size_t i = 0; 4 + 2 * i + 1 < out.size(); ++i) put16(out, 4 + 2 * i, i < codes.size() ? codes[i] : eob_code);
    if (codes.size() * 2 + 4 > out.size()) throw std::runtime_error("frame longer than its word count");
    return out;
}

std::vector<uint8_t> decode_table() {
    std::vector<uint8_t> t(0x11000, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) t[at + i] = uint8_t(v >> (8 * i));
    };
    // DC sizes by the next eight bits.
    for (uint32_t x = 0; x < 256; ++x) {
        for (uint32_t s = 0; s < 9; ++s) {
            const DcSize& l = luma_sizes[s];
            if ((x >> (8 - l.length)) == l.bits) put32(4 * x, l.length | (s << 16));
            const DcSize& c = chroma_sizes[s];
            if ((x >> (8 - c.length)) == c.bits) put32(0x400 + 4 * x, c.length | (s << 16));
        }
    }
    // One code at the top of `bits` (`avail` bits long): its value and length.
    struct Hit {
        uint16_t code;
        uint32_t length;
        bool ok;
    };
    auto match = [](uint32_t bits, uint32_t avail) -> Hit {
        auto top = [&](uint32_t n) { return bits >> (avail - n); };
        if (avail >= eob_length && top(eob_length) == eob_bits) return {eob_code, eob_length, true};
        if (avail >= escape_length && top(escape_length) == escape_bits) return {escape_code, escape_length, true};
        for (const Vlc& v : ac_codes) {
            if (avail < v.length + 1 || top(v.length) != v.bits) continue;
            const bool negative = (top(v.length + 1) & 1) != 0;
            const int32_t level = negative ? -int32_t(v.level) : int32_t(v.level);
            return {ac_code({v.run, level}), v.length + 1, true};
        }
        return {0, 0, false};
    };
    for (uint32_t i = 0; i < 8192; ++i) {
        if ((i >> 5) == 0) continue;  // eight zero bits: the second table
        uint32_t avail = 13, used = 0;
        uint16_t codes[3] = {0, 0, 0};
        uint32_t count = 0;
        while (count < 3) {
            const uint32_t rest = i & ((1u << (avail - used)) - 1);
            Hit h = match(rest, avail - used);
            if (!h.ok) break;
            codes[count++] = h.code;
            used += h.length;
            if (h.code == eob_code || h.code == escape_code) break;
        }
        if (count == 0) continue;
        put32(0x800 + 8 * i, used | (uint32_t(codes[0]) << 16));
        put32(0x800 + 8 * i + 4, codes[1] | (uint32_t(codes[2]) << 16));
    }
    for (uint32_t i = 0; i < 512; ++i) {
        Hit h = match(i << 8, 25);  // eight zeros, these nine bits, eight more
        if (h.ok && h.length > 8) put32(0x10800 + 4 * i, (h.length - 8) | (uint32_t(h.code) << 16));
    }
    return t;
}

std::vector<uint8_t> pack(const std::vector<uint8_t>& table) {
    // Undo the XOR pass: entry i holds itself XOR the entry eight bytes before.
    std::vector<uint8_t> x = table;
    for (size_t i = x.size() / 2; i-- > 4;) {
        x[2 * i] ^= table[2 * i - 8];
        x[2 * i + 1] ^= table[2 * i - 7];
    }
    std::vector<uint8_t> out;
    uint32_t offset = 0;
    std::vector<uint8_t> literal;
    auto flush = [&] {
        size_t at = 0;
        while (at < literal.size()) {
            if (offset != 0) {
                out.push_back(240);
                offset = 0;
            }
            const size_t n = std::min<size_t>(240, literal.size() - at);
            out.push_back(uint8_t(n - 1));
            out.insert(out.end(), literal.begin() + long(at), literal.begin() + long(at + n));
            at += n;
        }
        literal.clear();
    };
    std::unordered_map<uint32_t, size_t> last;
    auto key = [&](size_t p) { return uint32_t(x[p]) | x[p + 1] << 8 | x[p + 2] << 16 | uint32_t(x[p + 3]) << 24; };
    size_t p = 0;
    while (p < x.size()) {
        size_t best_len = 0, best_off = 0;
        auto try_offset = [&](size_t off) {
            if (off == 0 || off > p || off > 0xeff) return;
            size_t n = 0;
            while (p + n < x.size() && n < 240 && x[p + n] == x[p + n - off]) n++;
            if (n > best_len) best_len = n, best_off = off;
        };
        for (size_t off : {size_t(1), size_t(2), size_t(4), size_t(8), size_t(offset)}) try_offset(off);
        if (p + 4 <= x.size()) {
            auto it = last.find(key(p));
            if (it != last.end()) try_offset(p - it->second);
        }
        if (best_len >= 4) {
            flush();
            if (best_off != offset) {
                const uint32_t v = uint32_t(best_off) + 0xf0ff;
                out.push_back(uint8_t(v >> 8));
                out.push_back(uint8_t(v));
                offset = uint32_t(best_off);
            }
            out.push_back(uint8_t(best_len - 1));
            for (size_t i = 0; i < best_len; ++i, ++p)
                if (p + 4 <= x.size()) last[key(p)] = p;
        } else {
            if (p + 4 <= x.size()) last[key(p)] = p;
            literal.push_back(x[p++]);
        }
    }
    flush();
    out.push_back(0xff);
    out.push_back(0xff);
    return out;
}

}  // namespace mdec_coder
