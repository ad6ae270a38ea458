// The game's boot executable: read from the disc, checked against the function
// table the natives were made with, and its text copied into RAM, as start-up
// and the developer tools do it.
#pragma once
#include <vector>

#include "runtime/function_table.h"

// The FNV-1a digest of the boot executable's text as read from the disc: the
// identifier of save states.
extern u32 executable_digest;

enum class BootCheck { ok, not_exe, mismatch };
// Checks a boot file's bytes against the table: magic, load address, text size,
// and the digest (or, when the table's digest is not pinned, the entry point).
BootCheck check_boot_executable(const std::vector<u8>& file, const FunctionTable& table, u32& digest);

// Reads cdrom:\KZRT_417.26;1 from the open disc image, as far as the header and
// the table's text size; a missing file or an unreadable sector is a fatal report.
std::vector<u8> boot_file_from_disc(const FunctionTable& table);

struct BootExecutable {
    u32 entry_point;
    u32 gp;
};

// Checks the file (a fatal report when it is no PS-X EXE or not the executable
// the table was made from), sets executable_digest and copies the text into RAM.
BootExecutable boot_executable_install(const std::vector<u8>& file, const FunctionTable& table);
