#include "devices/boot_executable.h"

#include <algorithm>
#include <cstring>

#include "devices/disc_image.h"
#include "runtime/log.h"
#include "runtime/memory.h"

u32 executable_digest = 0;

namespace {

constexpr const char* boot_file = "cdrom:\\KZRT_417.26;1";
constexpr u32 exe_header_size = 0x800;

u32 read_le32(const std::vector<u8>& b, size_t off) {
    return u32(b[off]) | u32(b[off + 1]) << 8 | u32(b[off + 2]) << 16 | u32(b[off + 3]) << 24;
}

}  // namespace

BootCheck check_boot_executable(const std::vector<u8>& file, const FunctionTable& table, u32& digest) {
    digest = 0;
    if (file.size() < exe_header_size || std::memcmp(file.data(), "PS-X EXE", 8) != 0) return BootCheck::not_exe;
    u32 pc = read_le32(file, 0x10);
    u32 text_addr = read_le32(file, 0x18);
    u32 text_size = read_le32(file, 0x1C);
    if (text_addr != table.header.load_address || text_size != table.header.text_size) return BootCheck::mismatch;
    if (file.size() < u64(exe_header_size) + text_size) return BootCheck::mismatch;
    digest = fnv1a32(file.data() + exe_header_size, text_size);
    if (table.header.text_digest != 0) return digest == table.header.text_digest ? BootCheck::ok : BootCheck::mismatch;
    return pc == table.entry_point ? BootCheck::ok : BootCheck::mismatch;
}

// Reads the boot file, but only as far as the checks and the copy need: the
// header and the table's text size, never a size taken unchecked from the disc.
// A sector that cannot be read means the image is cut short or damaged; the
// game must not start on the zeros it would leave.
std::vector<u8> boot_file_from_disc(const FunctionTable& table) {
    u32 lba = 0;
    u32 size = 0;
    if (!find_disc_file(boot_file, lba, size)) fatal_error("KZRT_417.26 not found on the disc: is this Dreadfall (USA)?");
    u32 wanted = u32(std::min<u64>(size, u64(exe_header_size) + table.header.text_size));
    u32 sectors = (wanted + 2047) / 2048;
    std::vector<u8> data(size_t(sectors) * 2048, 0);
    for (u32 k = 0; k < sectors; k++) {
        if (read_disc_sector(lba + k, data.data() + size_t(k) * 2048)) continue;
        const DiscTrack* track = disc_track_at(lba + k);
        fatal_error("The disc image is truncated or damaged: sector %u of KZRT_417.26 cannot be read from %s", lba + k,
                    track ? track->path.c_str() : "any track file");
    }
    data.resize(wanted);
    return data;
}

BootExecutable boot_executable_install(const std::vector<u8>& file, const FunctionTable& table) {
    switch (check_boot_executable(file, table, executable_digest)) {
        case BootCheck::ok: break;
        case BootCheck::not_exe: fatal_error("KZRT_417.26 is not a PS-X EXE");
        case BootCheck::mismatch: fatal_error("this disc's executable does not match the one the code was recompiled from");
    }
    if (table.header.text_digest == 0)
        log_line(log_core, "executable digest %08X (the function table's digest is not pinned)", executable_digest);
    u32 text_addr = read_le32(file, 0x18);
    std::memcpy(ram + (text_addr & ram_mask), file.data() + exe_header_size,
                std::min<u32>(table.header.text_size, ram_size - (text_addr & ram_mask)));
    return {read_le32(file, 0x10), read_le32(file, 0x14)};
}
