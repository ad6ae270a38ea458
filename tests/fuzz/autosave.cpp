// The auto-save as memory card 1 and saves/autosave.sav may bring it back: a
// card whose directory and first file block come from the input, and the
// file's bytes. Whatever they hold, a read that succeeds gives a valid record
// and a failed one leaves its argument alone; reading changes no card byte;
// the level title is empty or one of the game's; and a write into the card
// either reads back as written or leaves the card as it was.
//
// Input: a flags byte (bit 0: the game's save file is made on the card first;
// bit 1: saves/autosave.sav exists), the length (u16) and bytes laid over the
// card's directory block from its start (at most 8,192), the length (u16) and
// bytes laid over block 1 (at most 8,192), then the file's bytes.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "runtime/bios.h"
#include "runtime/bios_state.h"
#include "runtime/memory.h"
#include "runtime/memory_card.h"
#include "runtime/test_seam.h"
#include "services/autosave.h"
#include "tests/fuzz/support/harness.h"
#include "tests/support/machine.h"

namespace {

CpuContext* machine() {
    static CpuContext* ctx = [] {
        CpuContext* c = test_machine_reset();
        c->r[29] = 0x801FFF00;
        seam_replace(save_header_routine, [](CpuContext*) {
            for (u32 i = 0; i < save_header_size; i++) ram_write8(save_header_address + i, u8(i ^ 0x5A));
        });
        if (::chdir(fuzz_temp_dir().c_str()) != 0) fuzz_fail("cannot enter %s", fuzz_temp_dir().c_str());
        return c;
    }();
    return ctx;
}

ProgressRecord written_record() {
    ProgressRecord r{};
    for (u32 i = 0; i < progress_record_size; i++) r[i] = u8(i * 3);
    progress_put_text(r, progress_level_at, progress_level_size, "tube_t");
    progress_put_text(r, progress_checkpoint_at, progress_checkpoint_size, "Re_Start_Tube");
    progress_seal(r);
    return r;
}

bool known_title(const std::string& t) {
    static const char* const titles[] = {"Prison", "Sewers",      "City", "Death",       "Rooftops", "Graveyard",
                                         "Plague", "War Factory", "War",  "White House", "The Beast"};
    return t.empty() || std::any_of(std::begin(titles), std::end(titles), [&](const char* x) { return t == x; });
}

struct Parts {
    u8 flags = 0;
    std::vector<u8> directory, block, file;
};

std::vector<u8> input(const Parts& p) {
    FuzzWriter w;
    w.byte(p.flags);
    w.u16le(u16(p.directory.size()));
    w.append(p.directory.data(), p.directory.size());
    w.u16le(u16(p.block.size()));
    w.append(p.block.data(), p.block.size());
    w.append(p.file.data(), p.file.size());
    return w.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CpuContext* ctx = machine();
    FuzzReader in{data, size};
    Parts p;
    p.flags = in.byte();
    p.directory = in.bytes(std::min<size_t>(in.u16le(), card_block_size));
    p.block = in.bytes(std::min<size_t>(in.u16le(), card_block_size));
    p.file = in.rest();

    bios = BiosState{};
    MemoryCard& card = memory_card(0);
    card = MemoryCard{};
    card.path = fuzz_temp_dir() + "/card1.mcr";
    card_format(card);
    if (p.flags & 1) card_create_file(card, game_save_file_name, 1, nullptr);
    std::copy(p.directory.begin(), p.directory.end(), card.image.begin());
    std::copy(p.block.begin(), p.block.end(), card.image.begin() + card_block_size);
    card.dirty = false;
    ::mkdir("saves", 0755);
    std::remove(autosave_file_path);
    if (p.flags & 2) fuzz_write_file(autosave_file_path, p.file);

    const auto image = card.image;
    for (int which = 0; which < 3; which++) {
        ProgressRecord out;
        out.fill(0xC3);
        const bool ok = which == 0 ? autosave_read_card(out) : which == 1 ? autosave_read_file(out)
                                                                          : autosave_record_read(out);
        if (ok) FUZZ_CHECK(progress_record_valid(out), "reader %d gave an invalid record", which);
        else FUZZ_CHECK(std::all_of(out.begin(), out.end(), [](u8 b) { return b == 0xC3; }),
                        "reader %d filled its argument and failed", which);
    }
    FUZZ_CHECK(card.image == image && !card.dirty, "reading changed the card");
    const std::string title = autosave_level_title();
    FUZZ_CHECK(known_title(title), "title \"%s\"", title.c_str());

    const ProgressRecord record = written_record();
    const CardWrite result = autosave_to_card(ctx, record);
    if (result == CardWrite::done) {
        ProgressRecord back;
        FUZZ_CHECK(autosave_read_card(back) && back == record, "the record written does not read back");
    } else {
        FUZZ_CHECK(card.image == image, "a refused write changed the card");
    }
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    CpuContext* ctx = machine();
    const std::string dir = fuzz_temp_dir();
    MemoryCard& card = memory_card(0);
    card = MemoryCard{};
    card.path = dir + "/card1.mcr";
    card_format(card);
    autosave_to_card(ctx, written_record());
    const std::vector<u8> directory(card.image.begin(), card.image.begin() + 16 * card_frame_size);
    const std::vector<u8> block(card.image.begin() + card_block_size,
                                card.image.begin() + card_block_size + autosave_record_at + progress_record_size);
    const ProgressRecord r = written_record();
    const std::vector<u8> file(r.begin(), r.end());
    std::vector<u8> longer = file;
    longer.push_back(0);
    ProgressRecord endless;
    endless.fill('a');
    progress_seal(endless);

    return {
        {"card_record", input({0, directory, block, {}})},
        {"card_and_file", input({2, directory, block, file})},
        {"file_only", input({2, {}, {}, file})},
        {"file_137", input({2, {}, {}, longer})},
        {"name_without_end", input({2, {}, {}, std::vector<u8>(endless.begin(), endless.end())})},
        {"file_made_no_mark", input({1, {}, {}, {}})},
    };
}
