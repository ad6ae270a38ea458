// Memory cards: a card image file as the player's saves/ folder may hold it,
// loaded and then used through a script of the BIOS file calls the game makes.
//
// Input: a flags byte (bit 0: the image is padded with zeros to a whole card,
// so that short inputs still load; bit 1: the second card has no file yet), the
// script's length (u16) and the script, then the image file's bytes.
#include "runtime/bios.h"
#include "runtime/bios_state.h"
#include "runtime/dispatch.h"
#include "runtime/memory.h"
#include "runtime/memory_card.h"
#include "tests/fuzz/support/harness.h"
#include "tests/support/machine.h"

namespace {

constexpr u32 name_addr = 0x80010000;
constexpr u32 buffer_addr = 0x80020000;
constexpr u32 refused = 0xFFFFFFFF;

enum Op : u8 { op_open, op_seek, op_read, op_write, op_close, op_first, op_next, op_delete, op_format,
               op_frame_read, op_frame_write, op_status, op_vblank, op_count };

CpuContext* machine() {
    static CpuContext* ctx = [] {
        CpuContext* c = test_machine_reset();
        c->r[29] = 0x801FFF00;
        return c;
    }();
    return ctx;
}

u32 call(CpuContext* ctx, u32 vector, u32 function, u32 a0 = 0, u32 a1 = 0, u32 a2 = 0) {
    ctx->r[4] = a0;
    ctx->r[5] = a1;
    ctx->r[6] = a2;
    ctx->r[9] = function;
    call_mips(ctx, vector);
    return ctx->r[2];
}

// A name of up to 31 bytes, placed in RAM with its terminator.
u32 put_name(FuzzReader& in) {
    std::string name = in.text(in.byte() & 31);
    for (size_t i = 0; i <= name.size(); i++) ram_write8(name_addr + u32(i), i < name.size() ? u8(name[i]) : 0);
    return name_addr;
}

void run_op(CpuContext* ctx, FuzzReader& in) {
    const u8 op = in.byte() % op_count;
    switch (op) {
        case op_open: {
            u32 name = put_name(in);
            u32 mode = in.u16le();  // create 0x200, asynchronous 0x8000
            call(ctx, 0xB0, 0x32, name, mode | u32(in.u16le()) << 16);  // blocks to create
            break;
        }
        case op_seek: {
            u32 handle = in.byte();
            u32 offset = in.u32le();
            call(ctx, 0xB0, 0x33, handle, offset, in.byte());
            break;
        }
        case op_read:
        case op_write: {
            const bool write = op == op_write;
            u32 handle = in.byte();
            u32 count = in.u16le();
            u32 result = call(ctx, 0xB0, write ? 0x35 : 0x34, handle, buffer_addr, count);
            if (handle == 1 && write) break;  // standard output
            FUZZ_CHECK(result == refused || result <= count, "a transfer of %u bytes moved %u", count, result);
            break;
        }
        case op_close: call(ctx, 0xB0, 0x36, in.byte()); break;
        case op_first: call(ctx, 0xB0, 0x42, put_name(in), buffer_addr); break;
        case op_next: call(ctx, 0xB0, 0x43, buffer_addr); break;
        case op_delete: call(ctx, 0xB0, 0x45, put_name(in)); break;
        case op_format: call(ctx, 0xB0, 0x41, put_name(in)); break;
        case op_frame_read:
        case op_frame_write: {
            const bool write = op == op_frame_write;
            u32 port = in.byte();
            call(ctx, 0xB0, write ? 0x4E : 0x4F, port, in.u16le(), buffer_addr);
            break;
        }
        case op_status: call(ctx, 0xA0, 0xAC, in.byte()); break;
        case op_vblank: bios_vblank(ctx); break;
    }
}

// Open handles point at whole entries of a present card.
void check_handles() {
    for (u32 i = 0; i < bios_file_count; i++) {
        const BiosFileHandle& h = bios.files[i];
        if (!h.in_use) continue;
        FUZZ_CHECK(i >= 2, "handle %u handed out", i);
        FUZZ_CHECK(h.port < 2 && card_present(memory_card(h.port)), "handle %u on a card that is not there", i);
        FUZZ_CHECK(h.entry.first_block >= 1 && h.entry.first_block <= card_data_blocks, "handle %u at block %u", i,
                   h.entry.first_block);
    }
}

// Every call that changes a card writes its file at once.
void check_files(const std::string (&paths)[2]) {
    for (u32 port = 0; port < 2; port++) {
        const MemoryCard& card = memory_card(port);
        if (!card_present(card) || card.dirty) continue;
        std::vector<u8> file = fuzz_read_file(paths[port]);
        FUZZ_CHECK(file.size() == card_image_size && std::equal(file.begin(), file.end(), card.image.begin()),
                   "card %u in memory differs from its file", port);
    }
}

std::vector<u8> seed(u8 flags, const std::vector<u8>& script, const std::vector<u8>& image) {
    FuzzWriter w;
    w.byte(flags);
    w.u16le(u16(script.size()));
    w.append(script.data(), script.size());
    w.append(image.data(), image.size());
    return w.bytes;
}

void name(FuzzWriter& w, const std::string& s) {
    w.byte(u8(s.size()));
    w.text(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CpuContext* ctx = machine();
    FuzzReader in{data, size};
    const u8 flags = in.byte();
    std::vector<u8> script = in.bytes(in.u16le());
    std::vector<u8> image = in.rest();
    if (flags & 1) image.resize(std::max<size_t>(image.size(), card_image_size), 0);

    static const std::string paths[2] = {fuzz_temp_dir() + "/card1.mcr", fuzz_temp_dir() + "/card2.mcr"};
    for (const std::string& p : paths)
        for (const char* suffix : {"", ".bad", ".tmp"}) std::remove((p + suffix).c_str());
    fuzz_write_file(paths[0], image);
    if (!(flags & 2)) fuzz_write_file(paths[1], image);
    bios = BiosState{};
    bios_init(ctx);
    for (u32 port = 0; port < 2; port++) {
        memory_card(port) = MemoryCard{};
        card_load(memory_card(port), paths[port]);
    }
    FuzzReader ops{script.data(), script.size()};
    while (!ops.empty()) {
        run_op(ctx, ops);
        check_handles();
    }
    check_files(paths);
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    MemoryCard card;
    card_format(card);
    card_create_file(card, "BASLUS-00000DREAD", 2, nullptr);
    for (u32 i = 0; i < 2 * card_block_size; i++) card.image[card_block_size + i] = u8(i * 7);
    card_create_file(card, "BASLUS-00000OTHER", 1, nullptr);
    // The directory and the files' blocks: the rest of the card comes from the padding.
    const std::vector<u8> used(card.image.begin(), card.image.begin() + 4 * card_block_size);

    FuzzWriter session;  // open, read across a block, write, seek, close, search, delete
    session.byte(op_open), name(session, "bu00:BASLUS-00000DREAD"), session.u16le(1), session.u16le(0);
    session.byte(op_seek), session.byte(2), session.u32le(0x1F00), session.byte(0);
    session.byte(op_read), session.byte(2), session.u16le(0x300);
    session.byte(op_write), session.byte(2), session.u16le(0x40);
    session.byte(op_seek), session.byte(2), session.u32le(0x10), session.byte(1);
    session.byte(op_close), session.byte(2);
    session.byte(op_first), name(session, "bu00:BASLUS*"), session.byte(op_next), session.byte(op_next);
    session.byte(op_delete), name(session, "bu00:BASLUS-00000OTHER");
    session.byte(op_open), name(session, "bu10:NEW"), session.u16le(0x8200), session.u16le(3);
    session.byte(op_write), session.byte(2), session.u16le(0x6000);
    session.byte(op_frame_read), session.byte(0x10), session.u16le(64);
    session.byte(op_frame_write), session.byte(0), session.u16le(1023);
    session.byte(op_status), session.byte(0x10), session.byte(op_vblank);
    session.byte(op_format), name(session, "bu10:");

    return {
        {"card_session", seed(1, session.bytes, used)},
        {"short_file", seed(2, session.bytes, std::vector<u8>(used.begin(), used.begin() + 5000))},
        {"no_header", seed(1, {op_first, 5, 'b', 'u', '0', '0', ':'}, std::vector<u8>(200, 0x51))},
    };
}
