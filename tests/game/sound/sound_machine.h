// A machine for the sequencer library and the game's sound code: the sound
// chip library started on the real SPU, the pitch tables laid out, the voice
// manager initialised; bank files built here and served by a small disc and
// heap in place of the engine's, so that a bank goes the whole way from the
// file into sound RAM.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/sound/seq_reset.h"
#include "game/sound/seq_words.h"
#include "tests/game/spu_lib1/spu_bank_image.h"
#include "tests/game/spu_lib1/spu_writes.h"

namespace sound_test {

using namespace spu_test;
namespace sq = seq;

constexpr u32 heap_base = 0x80120000;

// Pitch tables whose centre key gives 0x1000 (the sample played at 44,100 Hz):
// an equal-tempered semitone step and a 1/128-semitone fine step.
inline u16 semitone_factor(u32 s) { return u16(std::lround(0x8000 * std::pow(2.0, s / 12.0))); }
inline u16 fine_factor(u32 r) { return u16(std::lround(0x8000 * std::pow(2.0, r / 1536.0))); }

inline void pitch_tables() {
    for (u32 s = 0; s < 12; s++) ram_write16(sq::semitone_table + 2 * s, semitone_factor(s));
    for (u32 r = 0; r < 128; r++) ram_write16(sq::fine_table + 2 * r, fine_factor(r));
}

// The sound chip library started, the pitch tables, the effects level full,
// the main volume up and the voice manager started with 24 voices.
inline CpuContext* sound_machine() {
    CpuContext* ctx = started();
    pitch_tables();
    ram_write16(sq::effects_level, 0x4000);
    spu_write(ctx, spu_io + reg::main_volume_l, 0x3FFF);
    spu_write(ctx, spu_io + reg::main_volume_r, 0x3FFF);
    run(ctx, seq_voice_table_init_addr, 24);
    for (u32 b : {sq::effects_bank_id, sq::level_bank_id, sq::music_bank_id}) ram_write32(b, 0xFFFFFFFF);
    return ctx;
}

// ---- Bank files -------------------------------------------------------------------

struct Tone {
    u8 priority = 0, mode = 0, volume = 127, pan = 64, centre = 60, fine = 0, low = 0, high = 127;
    u16 adsr1 = 0x00FF, adsr2 = 0x1F00, sample = 1;
};

struct BankFile {
    std::vector<std::vector<Tone>> programs;  // programs with tones, numbered from 0
    std::vector<std::vector<u8>> samples;     // sample 1, 2, ...: ADPCM blocks
    u32 pad_to = 0;                           // file length at least this (zero ADPCM blocks added)
};

inline void put(std::vector<u8>& f, size_t at, u32 v, int n) {
    for (int i = 0; i < n; i++) f[at + i] = u8(v >> (8 * i));
}

inline std::vector<u8> bank_file(const BankFile& b) {
    u32 p = u32(b.programs.size());
    u32 header = sq::bank_header::attribute_bytes(p);
    std::vector<u8> f(header, 0);
    f[0] = 0x70, f[1] = 0x42, f[2] = 0x41, f[3] = 0x56;
    put(f, 4, 5, 4);
    put(f, 0x12, p, 2);
    f[0x16] = u8(b.samples.size());
    f[0x18] = 127;
    for (u32 k = 0; k < p; k++) {
        size_t rec = 32 + 16 * k;
        f[rec] = u8(b.programs[k].size());
        f[rec + 1] = 127;
        f[rec + 4] = 64;
        for (size_t t = 0; t < b.programs[k].size(); t++) {
            const Tone& x = b.programs[k][t];
            size_t at = 32 + 16 * 128 + 512 * k + 32 * t;
            const u8 bytes[8] = {x.priority, x.mode, x.volume, x.pan, x.centre, x.fine, x.low, x.high};
            for (int i = 0; i < 8; i++) f[at + i] = bytes[i];
            put(f, at + 0x10, x.adsr1, 2);
            put(f, at + 0x12, x.adsr2, 2);
            put(f, at + 0x16, x.sample, 2);
        }
    }
    size_t sizes = 32 + 16 * 128 + 512 * p;
    std::vector<u8> data;
    for (size_t i = 0; i < b.samples.size(); i++) {
        put(f, sizes + 2 * (i + 1), u32(b.samples[i].size() / 8), 2);
        data.insert(data.end(), b.samples[i].begin(), b.samples[i].end());
    }
    f.insert(f.end(), data.begin(), data.end());
    if (f.size() < b.pad_to) f.resize(b.pad_to, 0);
    put(f, 0x0c, u32(f.size()), 4);
    return f;
}

// One program of one tone playing the looped sine, key range 0-127, centre 60.
inline BankFile sine_bank() {
    BankFile b;
    b.programs = {{Tone{}}};
    b.samples = {looped_sine_blocks()};
    return b;
}

// ---- The disc and the heap the bank loader uses ------------------------------------------

struct Disc {
    std::map<std::string, std::vector<u8>> files;
    std::vector<std::string> asked;
    const std::vector<u8>* current = nullptr;
    u32 destination = 0;
};

struct Heap {
    u32 next = heap_base;
    std::map<u32, u32> blocks;  // address -> size
    std::vector<u32> allocs, shrinks, frees;
};

inline u32 sectors(size_t n) { return u32((n + 2047) / 2048 * 2048); }

inline void disc_and_heap_install(Disc& disc, Heap& heap) {
    seam_replace(0x8006b04c, [&disc](CpuContext* c) {  // cd_file_find: 0 for a missing name
        std::string name;
        for (u32 a = c->r[4]; ram_read8(a); a++) name += char(std::toupper(ram_read8(a)));
        disc.asked.push_back(name);
        auto it = disc.files.find(name);
        disc.current = it == disc.files.end() ? nullptr : &it->second;
        c->r[2] = disc.current ? sectors(disc.current->size()) : 0;
    });
    seam_replace(0x8006b234, [&disc](CpuContext* c) { disc.destination = c->r[4]; });  // cd_file_read
    seam_replace(0x8006b44c, [&disc](CpuContext*) {                                   // cd_file_wait
        if (!disc.current || !disc.destination) return;
        for (u32 i = 0; i < sectors(disc.current->size()); i++)
            ram_write8(disc.destination + i, i < disc.current->size() ? (*disc.current)[i] : 0);
        disc.destination = 0;
    });
    seam_replace(0x8006b864, [&heap](CpuContext* c) {  // heap_alloc
        EXPECT_EQ(c->r[5], 1u);
        EXPECT_EQ(c->r[6], 1u);
        heap.allocs.push_back(c->r[4]);
        heap.blocks[heap.next] = c->r[4];
        c->r[2] = heap.next;
        heap.next += (c->r[4] + 0xFFF) & ~0xFFFu;
    });
    seam_replace(0x8006bd14, [&heap](CpuContext* c) {  // heap_shrink
        heap.shrinks.push_back(c->r[5]);
        heap.blocks[c->r[4]] = c->r[5];
    });
    seam_replace(0x8006bc20, [&heap](CpuContext* c) {  // heap_free
        heap.frees.push_back(c->r[4]);
        EXPECT_EQ(heap.blocks.erase(c->r[4]), 1u);
    });
}

// The test's copy of a name in RAM.
constexpr u32 name_at = 0x801f0000;
inline u32 name(const std::string& s) {
    put_text(name_at, s);
    return name_at;
}

// ---- What the SPU plays ------------------------------------------------------------------

// Lets the SPU play for `seconds` and returns what it played (stereo, 44,100 Hz).
inline std::vector<s16> played(CpuContext* ctx, double seconds) {
    spu_catch_up();
    spu_output.clear();
    ctx->cycles += u64(seconds * 44100 * 768);
    spu_catch_up();
    return spu_output;
}

inline double rms(const std::vector<s16>& out, int channel) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = size_t(channel); i < out.size(); i += 2, n++) sum += double(out[i]) * out[i];
    return n ? std::sqrt(sum / double(n)) : 0;
}

}  // namespace sound_test
