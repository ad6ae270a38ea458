// Stand-ins until the file search and the reads of the game's CD-ROM library
// land. They serve the open disc image directly: a search finds the file by
// its path, a read copies the sectors' user data from the position the last
// set-location command recorded into RAM at once, and its poll answers
// "complete" (or "failed" when the image lacks a sector).
#include "game/stream/cd_file_search.h"
#include "game/stream/cd_lib_standin.h"
#include "game/stream/cd_lib_words.h"
#include "game/stream/cd_reads.h"
#include "runtime/disc_access.h"
#include "runtime/log.h"

using namespace kit;

CdLibStandin cd_lib_standin;

namespace {

constexpr u32 lead_in = 150;
constexpr u32 record_size = 4;
constexpr u32 record_name = 8;
constexpr u32 record_name_room = 16;
constexpr u32 sector_bytes = 2048;

u32 bcd(u32 v) { return (v / 10) << 4 | (v % 10); }
u32 from_bcd(u32 b) { return (b >> 4) * 10 + (b & 15); }

u32 position_to_sector(CpuContext* ctx, u32 block) {
    return (from_bcd(lbu(ctx, block)) * 60 + from_bcd(lbu(ctx, block + 1))) * 75 + from_bcd(lbu(ctx, block + 2)) -
           lead_in;
}

void sector_to_position(CpuContext* ctx, u32 sector, u32 block) {
    u32 s = sector + lead_in;
    sb(ctx, block, bcd(s / 4500));
    sb(ctx, block + 1, bcd(s / 75 % 60));
    sb(ctx, block + 2, bcd(s % 75));
}

}  // namespace

void cd_sector_to_pos(CpuContext* ctx) { sector_to_position(ctx, ctx->r[a0], ctx->r[a1]); }

void cd_pos_to_sector(CpuContext* ctx) { set(ctx, v0, position_to_sector(ctx, ctx->r[a0])); }

// a0 = file record, a1 = the file's name on the disc ("\NAME.EXT;1").
void cd_file_search(CpuContext* ctx) {
    char name[64];
    u32 n = 0;
    for (; n + 1 < sizeof name; n++) {
        name[n] = char(lbu(ctx, ctx->r[a1] + n));
        if (name[n] == 0) break;
    }
    name[n] = 0;
    u32 sector = 0, size = 0;
    if (!disc_access.find_file(name, &sector, &size)) {
        set(ctx, v0, 0);
        return;
    }
    u32 record = ctx->r[a0];
    sector_to_position(ctx, sector, record);
    sb(ctx, record + 3, 0);
    sw(ctx, record + record_size, size);
    const char* base = name[0] == '\\' ? name + 1 : name;
    for (u32 i = 0; i < record_name_room; i++) {
        u32 c = i + 1 < record_name_room ? u8(base[i]) : 0;
        sb(ctx, record + record_name + i, c);
        if (c == 0) break;
    }
    set(ctx, v0, record);
}

// a0 = sectors, a1 = destination, a2 = mode: reads from the location last set.
// Only 2,048-byte sectors are served (mode bits 4-5 clear).
void cd_read(CpuContext* ctx) {
    if ((ctx->r[a2] >> 4) & 3) {
        log_line(log_cd, "CD library stand-in: read mode %02X is not served", ctx->r[a2]);
        set(ctx, v0, 0);
        return;
    }
    cd_lib_standin.read_failed = false;
    const u32 location = position_to_sector(ctx, cdlib::last_pos);
    u8 data[sector_bytes];
    for (u32 i = 0; i < ctx->r[a0]; i++) {
        if (!disc_access.read_sector(location + i, data)) {
            cd_lib_standin.read_failed = true;
            break;
        }
        u32 to = ctx->r[a1] + i * sector_bytes;
        for (u32 k = 0; k < sector_bytes; k += 4)
            sw(ctx, to + k, u32(data[k]) | u32(data[k + 1]) << 8 | u32(data[k + 2]) << 16 | u32(data[k + 3]) << 24);
    }
    set(ctx, v0, 1);
}

// The read has always ended: 0, or -1 when it met a missing sector.
void cd_read_sync(CpuContext* ctx) { set(ctx, v0, cd_lib_standin.read_failed ? 0xffffffffu : 0); }
