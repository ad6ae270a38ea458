#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "runtime/dispatch.h"
#include "runtime/function_table.h"
#include "runtime/log.h"
#include "tests/fuzz/support/harness.h"
#include "tests/support/machine.h"

#ifdef CORVANIX_LIBFUZZER
#include <sanitizer/common_interface_defs.h>
#endif

namespace fs = std::filesystem;

void fuzz_fail(const char* fmt, ...) {
    char message[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(message, sizeof message, fmt, ap);
    va_end(ap);
    std::fprintf(stderr, "fuzz property broken: %s\n", message);
    std::fflush(stderr);
#ifdef CORVANIX_LIBFUZZER
    __sanitizer_report_error_summary(message);
#endif
    std::abort();
}

u8 FuzzReader::byte() {
    if (size == 0) return 0;
    size--;
    return *data++;
}

u16 FuzzReader::u16le() {
    u16 lo = byte();
    return u16(lo | byte() << 8);
}

u32 FuzzReader::u32le() {
    u32 lo = u16le();
    return lo | u32(u16le()) << 16;
}

std::vector<u8> FuzzReader::bytes(size_t n) {
    n = std::min(n, size);
    std::vector<u8> out(data, data + n);
    data += n;
    size -= n;
    return out;
}

std::string FuzzReader::text(size_t n) {
    std::vector<u8> b = bytes(n);
    return std::string(b.begin(), b.end());
}

std::vector<u8> FuzzReader::rest() { return bytes(size); }

void FuzzWriter::u16le(u16 v) {
    byte(u8(v));
    byte(u8(v >> 8));
}

void FuzzWriter::u32le(u32 v) {
    u16le(u16(v));
    u16le(u16(v >> 16));
}

void FuzzWriter::append(const void* data, size_t n) {
    const u8* p = static_cast<const u8*>(data);
    bytes.insert(bytes.end(), p, p + n);
}

const std::string& fuzz_temp_dir() {
    // Never destroyed: the clean-up at exit still needs it.
    static const std::string& dir = *new std::string([] {
        std::error_code ec;
        fs::path base = fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm")
                                                                                           : fs::temp_directory_path();
        fs::path p = base / ("corvanix_fuzz_" + std::to_string(::getpid()));
        fs::remove_all(p, ec);
        fs::create_directories(p);
        return p.string();
    }());
    static const bool cleanup = std::atexit([] {
        std::error_code ec;
        fs::remove_all(fs::path(fuzz_temp_dir()), ec);
    }) == 0;
    (void)cleanup;
    return dir;
}

std::vector<u8> fuzz_read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    std::vector<u8> bytes(f ? size_t(f.tellg()) : 0);
    f.seekg(0);
    f.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    return bytes;
}

void fuzz_write_file(const std::string& path, const void* data, size_t size) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(static_cast<const char*>(data), std::streamsize(size));
    if (!f) fuzz_fail("cannot write %s", path.c_str());
}

std::vector<u8> fuzz_refdata(const std::string& relative) {
    std::vector<u8> bytes = fuzz_read_file(std::string(CORVANIX_REFDATA_DIR) + "/" + relative);
    if (bytes.empty()) fuzz_fail("reference file %s is missing", relative.c_str());
    return bytes;
}

CpuContext* fuzz_game_machine() {
    static CpuContext* ctx = [] {
        CpuContext* c = test_machine_reset();
        function_map_build(game_functions.entries, game_functions.header.count);
        return c;
    }();
    return ctx;
}

void fuzz_catch_fatal_reports() {
    fatal_error_intercept = [](const char* message) { throw FuzzFatal{message}; };
}
