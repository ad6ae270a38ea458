// Doubles for the callees of the engine's start-up, reset and disc routines:
// routines that only have to be called (the call trace shows them), video-
// memory fills that remember their rectangle and colour, and the CD-ROM
// library as a script of answers.
#pragma once
#include <deque>
#include <initializer_list>
#include <vector>

#include "runtime/memory.h"
#include "runtime/test_seam.h"
#include "tests/support/call_trace.h"

namespace doubles {

// Routines that return at once.
inline void quiet(std::initializer_list<u32> addrs) {
    for (u32 a : addrs) seam_replace(a, [](CpuContext*) {});
}

struct Fill {
    s32 x, y, w, h;
    u32 red, green, blue;
    bool operator==(const Fill&) const = default;
};

inline void PrintTo(const Fill& f, std::ostream* os) {
    *os << "{" << f.x << ", " << f.y << ", " << f.w << ", " << f.h << " rgb " << f.red << " " << f.green << " "
        << f.blue << "}";
}

// A video-memory fill (a0 = the rectangle, a1-a3 = red, green, blue) at `addr`.
inline void fills_record(u32 addr, std::vector<Fill>& fills) {
    seam_replace(addr, [&fills](CpuContext* c) {
        u32 r = c->r[4];
        fills.push_back({s16(ram_read16(r)), s16(ram_read16(r + 2)), s16(ram_read16(r + 4)), s16(ram_read16(r + 6)),
                         c->r[5] & 0xff, c->r[6] & 0xff, c->r[7] & 0xff});
    });
}

constexpr u32 vram_fill_rect = 0x8008847c;
constexpr u32 loading_bar_step = 0x80016560;
constexpr u32 vsync_wait = 0x8008632c;
constexpr u32 bios_printf = 0x8008bf9c;
constexpr u32 movie_stream_seek = 0x8002f130;

constexpr u32 cd_library_start = 0x80097b4c;
constexpr u32 cd_last_command_get = 0x80097c6c;
constexpr u32 cd_debug_level_set = 0x80097d14;
constexpr u32 cd_sync_wait_public = 0x80097d90;
constexpr u32 cd_command = 0x80097df8;
constexpr u32 cd_command_alt = 0x80097f34;
constexpr u32 cd_sector_to_pos = 0x80098258;
constexpr u32 cd_pos_to_sector = 0x8009835c;
constexpr u32 cd_file_search = 0x80099b3c;
constexpr u32 cd_read = 0x8009aa6c;
constexpr u32 cd_read_sync = 0x8009ab6c;

// The CD-ROM library as a script: each routine gives the next answer of its
// queue, or its default once the queue is empty.
struct CdScript {
    std::deque<u32> starts;    // cd_library_start, default 1
    std::deque<u32> searches;  // cd_file_search: 0 = not found, default found
    std::deque<u32> commands;  // cd_command, default 1 (accepted)
    std::deque<u32> reads;     // cd_read, default 1 (started)
    std::deque<u32> polls;     // cd_read_sync, default 0 (complete)
    std::deque<u32> syncs;     // cd_sync_wait_public, default 2 (completed)
    std::deque<u32> sectors;   // cd_pos_to_sector, default 0
    std::deque<u8> statuses;   // cd_command's status byte written to a2, default 0x02
    u32 last_command = 0;      // cd_last_command_get
    u32 found_position = 0x00021600;  // a search's record: BCD 00:02:16 and a byte
    u32 found_size = 0;
};

inline u32 next(std::deque<u32>& q, u32 otherwise) {
    if (q.empty()) return otherwise;
    u32 v = q.front();
    q.pop_front();
    return v;
}

inline void cd_script_install(CdScript& s) {
    seam_replace(cd_library_start, [&s](CpuContext* c) { c->r[2] = next(s.starts, 1); });
    seam_replace(cd_debug_level_set, [](CpuContext* c) { c->r[2] = 0; });
    seam_replace(cd_last_command_get, [&s](CpuContext* c) { c->r[2] = s.last_command; });
    seam_replace(cd_sync_wait_public, [&s](CpuContext* c) { c->r[2] = next(s.syncs, 2); });
    seam_replace(cd_command, [&s](CpuContext* c) {
        if (c->r[6] != 0) {
            u8 status = 0x02;
            if (!s.statuses.empty()) {
                status = s.statuses.front();
                s.statuses.pop_front();
            }
            ram_write8(c->r[6], status);
        }
        c->r[2] = next(s.commands, 1);
    });
    seam_replace(cd_command_alt, [](CpuContext* c) { c->r[2] = 1; });
    seam_replace(cd_sector_to_pos, [](CpuContext* c) { ram_write32(c->r[5], c->r[4]); });  // the sector, as is
    seam_replace(cd_pos_to_sector, [&s](CpuContext* c) { c->r[2] = next(s.sectors, 0); });
    seam_replace(cd_file_search, [&s](CpuContext* c) {
        u32 found = next(s.searches, 1);
        if (found) {
            ram_write32(c->r[4], s.found_position);
            ram_write32(c->r[4] + 4, s.found_size);
        }
        c->r[2] = found ? c->r[4] : 0;
    });
    seam_replace(cd_read, [&s](CpuContext* c) { c->r[2] = next(s.reads, 1); });
    seam_replace(cd_read_sync, [&s](CpuContext* c) { c->r[2] = next(s.polls, 0); });
}

}  // namespace doubles
