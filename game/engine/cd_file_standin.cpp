// Stand-in until the game's disc reads land: files come from a table that
// tests fill, and a read completes as soon as it is waited for.
#include "game/engine/cd_file.h"
#include "game/engine/cd_file_standin.h"

#include <cctype>

using namespace kit;

CdFileStandin cd_file_standin;

namespace {
constexpr u32 sector_size = 2048;
constexpr u32 name_limit = 256;

u32 whole_sectors(size_t size) { return u32((size + sector_size - 1) / sector_size * sector_size); }
}  // namespace

// a0 = name, compared without regard to letter case. Makes the file current;
// returns its size rounded up to whole sectors (0 when there is no such file).
void cd_file_find(CpuContext* ctx) {
    std::string name;
    for (u32 i = 0; i < name_limit; i++) {
        u32 c = lbu(ctx, ctx->r[a0] + i);
        if (c == 0) break;
        name += char(std::toupper(int(c)));
    }
    auto it = cd_file_standin.files.find(name);
    cd_file_standin.current = it == cd_file_standin.files.end() ? nullptr : &it->second;
    set(ctx, v0, cd_file_standin.current ? whole_sectors(cd_file_standin.current->size()) : 0);
}

// a0 = destination: the current file's whole sectors go there once waited for.
void cd_file_read(CpuContext* ctx) {
    cd_file_standin.destination = ctx->r[a0];
    cd_file_standin.pending = true;
    set(ctx, v0, 1);
}

void cd_file_wait(CpuContext* ctx) {
    if (!cd_file_standin.pending) return;
    cd_file_standin.pending = false;
    if (!cd_file_standin.current) return;
    const std::vector<u8>& bytes = *cd_file_standin.current;
    u32 size = whole_sectors(bytes.size());
    for (u32 i = 0; i < size; i++) sb(ctx, cd_file_standin.destination + i, i < bytes.size() ? bytes[i] : 0);
}
