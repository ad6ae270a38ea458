// A state file as a slot's load reads it: the file is checked whole first, so
// a file that is taken is taken exactly (writing the machine again gives the
// file's bytes), and a file that is refused leaves the machine exactly as it
// was, whatever part of it is damaged.
//
// Input: the file, with runs packed: the byte 0xE5 followed by a fill byte and
// a 24-bit little-endian length stands for that many fill bytes (a lone 0xE5
// is written as a run of one). A state is mostly long runs of RAM, video
// memory and sound RAM, so a whole one fits in a few kilobytes.
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "devices/gpu_state.h"
#include "devices/machine.h"
#include "runtime/bus.h"
#include "runtime/memory.h"
#include "runtime/nonlocal.h"
#include "services/save_state.h"
#include "services/sim60.h"
#include "services/state_files.h"
#include "tests/fuzz/support/harness.h"
#include "tests/support/machine.h"

namespace {

constexpr u8 run_mark = 0xE5;
constexpr size_t expanded_most = 8u << 20;

std::vector<u8> unpack(const uint8_t* data, size_t size) {
    FuzzReader in{data, size};
    std::vector<u8> out;
    while (!in.empty() && out.size() < expanded_most) {
        const u8 b = in.byte();
        if (b != run_mark) {
            out.push_back(b);
            continue;
        }
        const u8 fill = in.byte();
        u32 length = in.byte();
        length |= u32(in.byte()) << 8;
        length |= u32(in.byte()) << 16;
        out.insert(out.end(), std::min<size_t>(length, expanded_most - out.size()), fill);
    }
    return out;
}

std::vector<u8> pack(const std::vector<u8>& bytes) {
    FuzzWriter w;
    for (size_t i = 0; i < bytes.size();) {
        size_t n = 1;
        while (i + n < bytes.size() && bytes[i + n] == bytes[i] && n < 0xFFFFFF) n++;
        if (n >= 6 || bytes[i] == run_mark) {
            w.byte(run_mark);
            w.byte(bytes[i]);
            w.byte(u8(n));
            w.byte(u8(n >> 8));
            w.byte(u8(n >> 16));
        } else {
            w.append(&bytes[i], n);
        }
        i += n;
    }
    return w.bytes;
}

std::vector<u8> machine_bytes(CpuContext* ctx) {
    StateStream s = state_writer();
    u32 resume = state_resume_site;
    save_state_serialize(s, ctx, resume);
    std::vector<u8> bytes = std::move(s.buffer);
    // A load recomputes the context's next-event deadline from the event slots.
    std::memset(bytes.data() + 16 + offsetof(CpuContext, deadline), 0, 8);
    return bytes;
}

CpuContext* machine() {
    static CpuContext* ctx = [] {
        CpuContext* c = test_machine_reset();
        // A machine of its own, unlike any seed's.
        std::memset(ram, 0x6B, ram_size);
        std::memset(gpu_vram, 0x4D, sizeof gpu_vram);
        for (u32 r = 1; r < 32; r++) c->r[r] = 0x1000 * r;
        sim60_level = "live";
        return c;
    }();
    return ctx;
}

// The machine's state with a few things set through its devices.
std::vector<u8> reference_state(bool busy) {
    CpuContext* ctx = test_machine_reset();
    if (busy) {
        for (u32 i = 0; i < 4096; i++) ram[0x10000 + i] = u8(i * 7);
        scratchpad[5] = 0x42;
        ctx->r[31] = 0x80012345;
        bus_write(ctx, 0x1F801814, 0x05000000 | (240 << 10), 4);
        bus_write(ctx, 0x1F801810, 0x28000000, 4);  // a polygon begun: words in the FIFO
        bus_write(ctx, 0x1F801810, 0x00100010, 4);
        bus_write(ctx, 0x1F801D80, 0x3FFF, 2);
        bus_write(ctx, 0x1F801118, 0x1234, 4);
        sim60_level = "prsn";
        sim60_demo = 1;
    }
    StateStream s = state_writer();
    u32 resume = state_resume_site;
    save_state_serialize(s, ctx, resume);
    return std::move(s.buffer);
}

// The loader's saves/ folder is the harness's own: the input is loaded with
// the temporary folder as the current one, and the caller's is put back.
struct InTempFolder {
    std::filesystem::path before = std::filesystem::current_path();
    InTempFolder() { std::filesystem::current_path(fuzz_temp_dir()); }
    ~InTempFolder() { std::filesystem::current_path(before); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CpuContext* ctx = machine();
    const std::vector<u8> file = unpack(data, size);
    InTempFolder in_temp;
    std::filesystem::create_directories("saves");
    fuzz_write_file("saves/slot5.state", file);
    const std::vector<u8> before = machine_bytes(ctx);
    request_state_load(5);
    bool loaded = false;
    try {
        state_load_file(ctx);
    } catch (const StateLoaded&) {
        loaded = true;
    }
    const std::vector<u8> after = machine_bytes(ctx);
    if (!loaded) {
        FUZZ_CHECK(after == before, "a refused state file (%zu bytes) changed the machine", file.size());
        return 0;
    }
    std::vector<u8> expected = file;
    if (expected.size() >= 16 + sizeof(CpuContext))
        std::memset(expected.data() + 16 + offsetof(CpuContext, deadline), 0, 8);
    FUZZ_CHECK(after.size() >= expected.size() && std::equal(expected.begin(), expected.end(), after.begin()),
               "a state file was taken but the machine writes back differently (%zu bytes, %zu written)",
               expected.size(), after.size());
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    std::vector<FuzzSeed> seeds;
    const std::vector<u8> power_on = reference_state(false);
    const std::vector<u8> busy = reference_state(true);
    seeds.push_back({"power_on", pack(power_on)});
    seeds.push_back({"busy", pack(busy)});
    // Where the parts of the busy state begin: each section, 'END!', the trailer.
    std::vector<size_t> at = {16 + sizeof(CpuContext)};
    for (const Component& c : machine_components) {
        if (!c.tag) continue;
        StateStream s = state_writer();
        c.serialize(s);
        at.push_back(at.back() + s.buffer.size());
    }
    for (size_t cut : at) seeds.push_back({"busy_cut_" + std::to_string(cut), pack({busy.begin(), busy.begin() + long(cut)})});
    seeds.push_back({"busy_ends_at_end_tag", pack({busy.begin(), busy.begin() + long(at.back() + 4)})});
    std::vector<u8> b = busy;
    b.push_back(0);
    seeds.push_back({"busy_trailing_byte", pack(b)});
    b = busy;
    b[at[2]] ^= 0x20;  // the 'GPU ' tag
    seeds.push_back({"busy_gpu_tag_flipped", pack(b)});
    b = busy;
    std::memset(b.data() + 12, 0, 4);
    seeds.push_back({"busy_resume_zero", pack(b)});
    b = busy;
    const u32 long_name = 0xFFFFFFF0;
    std::memcpy(b.data() + at.back() + 8, &long_name, 4);
    seeds.push_back({"busy_level_name_too_long", pack(b)});
    seeds.push_back({"ten_bytes", {'V', 'R', 'T', 'Q', 2, 0, 0, 0, 0, 0}});
    return seeds;
}
