// The MDEC's data and control registers fed with words from a movie's coded
// stream: commands, their parameters, reads of the output and the status.
//
// Input: records of an operation byte and a 32-bit word: 0 a data word (a
// command or a parameter), 1 a control write, 2 output reads (as many as the
// word's low byte), 3 a status read.
#include "devices/mdec.h"
#include "devices/mdec_state.h"
#include "tests/fuzz/support/harness.h"
#include "tests/fuzz/support/section_harness.h"
#include "tests/support/machine.h"

namespace {

enum Op : u8 { op_data, op_control, op_read, op_status, op_count };

void words(FuzzWriter& w, const std::vector<u8>& bytes) {
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
        w.byte(op_data);
        w.append(&bytes[i], 4);
    }
}

void op(FuzzWriter& w, Op o, u32 word) {
    w.byte(o);
    w.u32le(word);
}

// The tables as the game's movie player uploads them.
FuzzWriter with_tables() {
    FuzzWriter w;
    op(w, op_control, 0x80000000);
    op(w, op_control, 0x60000000);
    op(w, op_data, 0x40000001);
    words(w, fuzz_refdata("mdec/quant.bin"));
    op(w, op_data, 0x60000000);
    words(w, fuzz_refdata("mdec/idct.bin"));
    return w;
}

std::vector<u8> decode(u32 depth, const std::string& stream, u32 reads) {
    FuzzWriter w = with_tables();
    const std::vector<u8> bytes = fuzz_refdata("mdec/" + stream);
    op(w, op_data, 1u << 29 | depth << 27 | u32(bytes.size() / 4));
    words(w, bytes);
    for (u32 i = 0; i < reads; i++) op(w, op_read, 0xFF);
    op(w, op_status, 0);
    return w.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (test_machine_reset(), true);
    (void)ready;
    mdec = MdecState{};
    FuzzReader in{data, size};
    while (!in.empty()) {
        const u8 o = in.byte() % op_count;
        const u32 word = in.u32le();
        switch (o) {
            case op_data: mdec_write(0, word); break;
            case op_control: mdec_write(1, word); break;
            case op_read:
                for (u32 i = 0; i < (word & 0xFF); i++) mdec_read(0);
                break;
            case op_status: mdec_read(1); break;
        }
        FUZZ_CHECK(mdec.remaining >= 0 && mdec.remaining <= 0xFFFF, "remaining %d", mdec.remaining);
    }
    section_takes_back(mdec_serialize_chunk, "the 'MDEC' section");
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    FuzzWriter steps = with_tables();
    words(steps, fuzz_refdata("mdec/step-by-step-log_symbols.mdec"));
    for (u32 i = 0; i < 8; i++) op(steps, op_read, 0xFF);
    FuzzWriter commands;
    for (u32 c : {0x00000000u, 0x80000000u, 0x20000000u, 0x40000000u, 0xE0000000u, 0x3FFFFFFFu}) {
        op(commands, op_data, c);
        op(commands, op_status, 0);
    }
    op(commands, op_data, 1);  // a parameter of the last command
    op(commands, op_control, 0xFFFFFFFF);
    return {
        {"heart_4bit", decode(0, "4bit_heart.mdec", 1)},
        {"heart_8bit", decode(1, "4bit_heart.mdec", 1)},
        {"sunset_15bit", decode(3, "frame_sunset.mdec", 40)},
        {"sunset_24bit_unread", decode(2, "frame_sunset.mdec", 0)},
        {"step_by_step", steps.bytes},
        {"commands", commands.bytes},
    };
}
