// What every fuzzing harness in this folder shares. A harness is one file
// defining the libFuzzer entry point for one reader of outside data and the
// writer of its seed corpus. The same file builds two ways: with clang and
// libFuzzer (scripts/fuzz), and as an ordinary test that runs the entry point
// over the committed corpus and regression inputs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/types.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

struct FuzzSeed {
    std::string name;  // the file name in the corpus folder
    std::vector<u8> bytes;
};
// The harness's seed corpus, made by the project's own writers or taken from
// tests/refdata; written to tests/fuzz/corpus/<harness> by --write-seeds.
std::vector<FuzzSeed> fuzz_seeds();

// A property the input broke: reports the message (also through the
// sanitizers' report, which libFuzzer keeps when it silences the harness's own
// output) and aborts, which libFuzzer and the test both take as a failure.
[[noreturn]] void fuzz_fail(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
#define FUZZ_CHECK(cond, ...)                \
    do {                                     \
        if (!(cond)) fuzz_fail(__VA_ARGS__); \
    } while (0)

// Takes an input apart from its front; reads past the end give zeros.
struct FuzzReader {
    const u8* data;
    size_t size;

    bool empty() const { return size == 0; }
    u8 byte();
    u16 u16le();
    u32 u32le();
    // Up to n bytes.
    std::vector<u8> bytes(size_t n);
    std::string text(size_t n);
    // Everything that is left.
    std::vector<u8> rest();
};

// Builds an input the way FuzzReader takes it apart.
struct FuzzWriter {
    std::vector<u8> bytes;

    void byte(u8 v) { bytes.push_back(v); }
    void u16le(u16 v);
    void u32le(u32 v);
    void append(const void* data, size_t n);
    void text(const std::string& s) { append(s.data(), s.size()); }
};

// A folder of this process's own for files a harness writes: on a memory file
// system when there is one, since some readers flush every write to disk.
const std::string& fuzz_temp_dir();

std::vector<u8> fuzz_read_file(const std::string& path);
void fuzz_write_file(const std::string& path, const void* data, size_t size);
inline void fuzz_write_file(const std::string& path, const std::vector<u8>& bytes) {
    fuzz_write_file(path, bytes.data(), bytes.size());
}
// A file of tests/refdata by its path below that folder.
std::vector<u8> fuzz_refdata(const std::string& relative);

// The small emulated machine with the game's function table, for harnesses
// that run game routines; set up at the first call.
struct CpuContext;
CpuContext* fuzz_game_machine();

// A fatal report while it runs becomes this exception instead of ending the
// process: the reader refused the input with a message, which is an answer.
struct FuzzFatal {
    std::string message;
};
void fuzz_catch_fatal_reports();

