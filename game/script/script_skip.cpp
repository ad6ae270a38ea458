// Stepping over script operands. A string is its bytes and zero byte, padded
// to the next even address; an instruction is its opcode and the operands its
// opcode's layout gives.
#include "game/script/script_skip.h"

using namespace kit;

FRAME_CHOSEN(script_skip_instruction, 24, s0, 16, ra, 20);

namespace {

enum class Operands { none, half1, half2, half3, string, string_list, box_list, half_box_list, aligned_group, end };

Operands operands_of(u32 op) {
    switch (op) {
        case 13: case 105: case 106: case 131: case 132: case 134: case 138: case 147: case 148:
        case 153: case 154: case 155: case 156: case 160: case 163: case 164: case 165: case 166:
        case 168: case 169: case 170: case 172: case 177:
            return Operands::half1;
        case 130: case 135: case 139: case 143: case 144: case 145: case 146: case 167: case 174:
            return Operands::half2;
        case 104:
            return Operands::half3;
        case 115: case 119: case 126: case 127: case 128: case 140: case 142: case 176:
            return Operands::string;
        case 2:
            return Operands::string_list;
        case 133:
            return Operands::box_list;
        case 141:
            return Operands::half_box_list;
        case 171:
            return Operands::aligned_group;
        case 0xffff:
            return Operands::end;
        default:
            return Operands::none;
    }
}

}  // namespace

// a0 = a string; v0 = the first even address after its zero byte.
void script_skip_string(CpuContext* ctx) {
    u32 p = ctx->r[a0];
    for (;;) {
        const u32 c = lbu(ctx, p);
        p += 1;
        charge(ctx, 4);
        if (c == 0) break;
        loop_edge(ctx);
    }
    set(ctx, v0, p + (p & 1));
    charge(ctx, 4);
}

// a0 = an instruction; v0 = the next instruction's address, 0 for the end
// marker. The opcode is sorted by a chain of comparisons; strings are stepped
// over with script_skip_string.
void script_skip_instruction(CpuContext* ctx) {
    prologue(ctx, script_skip_instruction_frame);
    const u32 op = lhu(ctx, ctx->r[a0]);
    set(ctx, s0, ctx->r[a0] + 2);
    charge(ctx, 24);
    switch (operands_of(op)) {
        case Operands::none:
            set(ctx, v0, ctx->r[s0]);
            break;
        case Operands::half1:
            set(ctx, v0, ctx->r[s0] + 2);
            break;
        case Operands::half2:
            set(ctx, v0, ctx->r[s0] + 4);
            break;
        case Operands::half3:
            set(ctx, v0, ctx->r[s0] + 6);
            break;
        case Operands::end:
            set(ctx, v0, 0);
            break;
        case Operands::aligned_group:
            set(ctx, v0, ((ctx->r[s0] + 3) & ~3u) + 10);
            charge(ctx, 3);
            break;
        case Operands::string:
            move(ctx, a0, s0);
            charge(ctx, 2);
            CALL(script_skip_string, CHOSEN(0x80065314));
            break;
        case Operands::string_list:
            charge(ctx, 2);
            while (lbu(ctx, ctx->r[s0]) != 0) {
                move(ctx, a0, s0);
                charge(ctx, 4);
                CALL(script_skip_string, CHOSEN(0x8006532c));
                move(ctx, s0, v0);
                loop_edge(ctx);
            }
            set(ctx, v0, ctx->r[s0] + 2);
            break;
        case Operands::half_box_list:
        case Operands::box_list: {
            if (op == 141) set(ctx, s0, ctx->r[s0] + 2);
            charge(ctx, 2);
            while (lhu(ctx, ctx->r[s0]) != 255) {
                set(ctx, s0, ((ctx->r[s0] + 3) & ~3u) + 24);
                charge(ctx, 7);
                loop_edge(ctx);
            }
            set(ctx, v0, ctx->r[s0] + 2);
            break;
        }
    }
    epilogue(ctx, script_skip_instruction_frame);
    charge(ctx, 6);
}
