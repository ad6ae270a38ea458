// The translation kit: what every translated game routine is written with.
// docs/translated-code.md shows a complete routine, its table entry and its test.
//
// A translated routine is one native function per MIPS entry, taking the one
// CpuContext. Values live where the MIPS code keeps them: registers in ctx->r,
// stack frames in emulated RAM. Cycles are charged per block, events are checked
// at every loop edge, stores honour the slow path, calls set ra exactly.
#pragma once
#include <cstring>
#include <initializer_list>

#include "runtime/bus.h"
#include "runtime/code_sites.h"
#include "runtime/cpu_context.h"
#include "runtime/dispatch.h"
#include "runtime/events.h"
#include "runtime/memory.h"

namespace kit {

enum Reg : u32 {
    zero, at, v0, v1, a0, a1, a2, a3,
    t0, t1, t2, t3, t4, t5, t6, t7,
    s0, s1, s2, s3, s4, s5, s6, s7,
    t8, t9, k0, k1, gp, sp, fp, ra
};

// ---- Cycles and events ----------------------------------------------------

// Charges a block of n MIPS instructions (delay slots included) when control
// leaves it: before a call, a jump, a return or a loop edge.
inline void charge(CpuContext* ctx, u32 n) { charge_instructions(ctx, n); }

// At every backward branch, after the charge: runs the event check once the
// cycle counter has reached the deadline.
inline void loop_edge(CpuContext* ctx) {
    if (ctx->cycles >= ctx->deadline) check_events(ctx);
}

// ---- Loads and stores of values --------------------------------------------
// RAM and the scratchpad are reached inline; every other address goes through
// the bus. Word and halfword accesses use the naturally aligned address (the
// console raises an address error otherwise; LWL/LWR/SWL/SWR are below).
// Value loads do not touch register shadows and value stores leave the word's
// shadow alone (a stale shadow fails its raw-word check); use the register
// forms further down where a value may carry a vertex shadow.

inline u32 lw(CpuContext* ctx, u32 addr) {
    u32 v;
    if (CVX_LIKELY(is_ram_address(addr))) {
        std::memcpy(&v, ram + (addr & 0x1FFFFC), 4);
        return v;
    }
    if (is_scratch_address(addr)) {
        std::memcpy(&v, scratchpad + (addr & 0x3FC), 4);
        return v;
    }
    return bus_read(ctx, addr & ~3u, 4);
}

inline u32 lhu(CpuContext* ctx, u32 addr) {
    u16 v;
    if (CVX_LIKELY(is_ram_address(addr))) {
        std::memcpy(&v, ram + (addr & 0x1FFFFE), 2);
        return v;
    }
    if (is_scratch_address(addr)) {
        std::memcpy(&v, scratchpad + (addr & 0x3FE), 2);
        return v;
    }
    return bus_read(ctx, addr & ~1u, 2) & 0xFFFF;
}

inline u32 lh(CpuContext* ctx, u32 addr) { return u32(s32(s16(lhu(ctx, addr)))); }

inline u32 lbu(CpuContext* ctx, u32 addr) {
    if (CVX_LIKELY(is_ram_address(addr))) return ram[addr & ram_mask];
    if (is_scratch_address(addr)) return scratchpad[addr & scratch_mask];
    return bus_read(ctx, addr, 1) & 0xFF;
}

inline u32 lb(CpuContext* ctx, u32 addr) { return u32(s32(s8(lbu(ctx, addr)))); }

inline void sw(CpuContext* ctx, u32 addr, u32 v) {
    if (CVX_UNLIKELY(slow_path_flags)) return bus_write(ctx, addr & ~3u, v, 4);
    if (CVX_LIKELY(is_ram_address(addr))) return (void)std::memcpy(ram + (addr & 0x1FFFFC), &v, 4);
    if (is_scratch_address(addr)) return (void)std::memcpy(scratchpad + (addr & 0x3FC), &v, 4);
    bus_write(ctx, addr & ~3u, v, 4);
}

inline void sh(CpuContext* ctx, u32 addr, u32 v) {
    u16 h = u16(v);
    if (CVX_UNLIKELY(slow_path_flags)) return bus_write(ctx, addr & ~1u, h, 2);
    if (CVX_LIKELY(is_ram_address(addr))) return (void)std::memcpy(ram + (addr & 0x1FFFFE), &h, 2);
    if (is_scratch_address(addr)) return (void)std::memcpy(scratchpad + (addr & 0x3FE), &h, 2);
    bus_write(ctx, addr & ~1u, h, 2);
}

inline void sb(CpuContext* ctx, u32 addr, u32 v) {
    if (CVX_UNLIKELY(slow_path_flags)) return bus_write(ctx, addr, v & 0xFF, 1);
    if (CVX_LIKELY(is_ram_address(addr))) {
        ram[addr & ram_mask] = u8(v);
        return;
    }
    if (is_scratch_address(addr)) {
        scratchpad[addr & scratch_mask] = u8(v);
        return;
    }
    bus_write(ctx, addr, v & 0xFF, 1);
}

// ---- Register forms that carry vertex shadows ---------------------------------
// A word loaded from RAM or the scratchpad brings its shadow into the register;
// a register stored to a word takes its shadow there; a move copies it. Use
// these wherever words travel that may hold projected screen positions or
// texture coordinates (primitives, vertex lists, copy loops).

inline VertexShadow* word_shadow(u32 addr) {
    if (is_ram_address(addr)) return &ram_shadow[(addr & ram_mask) >> 2];
    if (is_scratch_address(addr)) return &scratch_shadow[(addr & scratch_mask) >> 2];
    return nullptr;
}

inline void load_word(CpuContext* ctx, Reg rt, u32 addr) {
    u32 v = lw(ctx, addr);
    if (rt == zero) return;
    ctx->r[rt] = v;
    if (const VertexShadow* s = word_shadow(addr)) reg_shadow[rt] = *s;
    else reg_shadow[rt].w = 0;
}

// Halfword loads: the low half of a word brings the word's shadow (texture
// coordinates are checked against the low 16 bits); the high half brings none.
inline void load_half(CpuContext* ctx, Reg rt, u32 addr, bool is_signed) {
    u32 v = is_signed ? lh(ctx, addr) : lhu(ctx, addr);
    if (rt == zero) return;
    ctx->r[rt] = v;
    const VertexShadow* s = (addr & 2) == 0 ? word_shadow(addr) : nullptr;
    if (s) reg_shadow[rt] = *s;
    else reg_shadow[rt].w = 0;
}

// A register result that is not a load or a move: the register holds no shadow.
inline void set(CpuContext* ctx, Reg rd, u32 v) {
    if (rd == zero) return;
    ctx->r[rd] = v;
    reg_shadow[rd].w = 0;
}

inline void store_word(CpuContext* ctx, Reg rt, u32 addr) {
    u32 v = ctx->r[rt];
    sw(ctx, addr, v);
    if (VertexShadow* s = word_shadow(addr)) {
        if (rt == zero) s->w = 0;
        else *s = reg_shadow[rt];
    }
}

inline void move(CpuContext* ctx, Reg rd, Reg rs) {
    if (rd == zero) return;
    ctx->r[rd] = ctx->r[rs];
    reg_shadow[rd] = reg_shadow[rs];
}

// ---- Unaligned loads and stores (little-endian) -------------------------------

inline u32 lwl(CpuContext* ctx, u32 reg_value, u32 addr) {
    u32 word = lw(ctx, addr & ~3u);
    u32 shift = (3 - (addr & 3)) * 8;
    u32 keep = shift == 0 ? 0 : (0xFFFFFFFFu >> (32 - shift));
    return (reg_value & keep) | (word << shift);
}

inline u32 lwr(CpuContext* ctx, u32 reg_value, u32 addr) {
    u32 word = lw(ctx, addr & ~3u);
    u32 shift = (addr & 3) * 8;
    u32 keep = shift == 0 ? 0 : ~(0xFFFFFFFFu >> shift);
    return (reg_value & keep) | (word >> shift);
}

inline void swl(CpuContext* ctx, u32 reg_value, u32 addr) {
    u32 aligned = addr & ~3u;
    u32 word = lw(ctx, aligned);
    u32 shift = (3 - (addr & 3)) * 8;
    u32 keep = ~(0xFFFFFFFFu >> shift);
    sw(ctx, aligned, (word & keep) | (reg_value >> shift));
}

inline void swr(CpuContext* ctx, u32 reg_value, u32 addr) {
    u32 aligned = addr & ~3u;
    u32 word = lw(ctx, aligned);
    u32 shift = (addr & 3) * 8;
    u32 keep = shift == 0 ? 0 : (0xFFFFFFFFu >> (32 - shift));
    sw(ctx, aligned, (word & keep) | (reg_value << shift));
}

// ---- MIPS arithmetic with the R3000's results --------------------------------
// Plain u32 arithmetic wraps as ADD/ADDU/SUB/SUBU do (no overflow trap is
// emulated); shifts use the low five bits; division never traps on the host.

inline u32 sll(u32 v, u32 n) { return v << (n & 31); }
inline u32 srl(u32 v, u32 n) { return v >> (n & 31); }
inline u32 sra(u32 v, u32 n) { return u32(s32(v) >> (n & 31)); }
inline u32 slt(u32 a, u32 b) { return s32(a) < s32(b) ? 1 : 0; }
inline u32 sltu(u32 a, u32 b) { return a < b ? 1 : 0; }
inline u32 sext8(u32 v) { return u32(s32(s8(v))); }
inline u32 sext16(u32 v) { return u32(s32(s16(v))); }

inline void mult(CpuContext* ctx, u32 a, u32 b) {
    s64 p = s64(s32(a)) * s64(s32(b));
    ctx->lo = u32(u64(p));
    ctx->hi = u32(u64(p) >> 32);
}

inline void multu(CpuContext* ctx, u32 a, u32 b) {
    u64 p = u64(a) * u64(b);
    ctx->lo = u32(p);
    ctx->hi = u32(p >> 32);
}

inline void div(CpuContext* ctx, u32 a, u32 b) {
    s32 n = s32(a);
    s32 d = s32(b);
    if (d == 0) {
        ctx->hi = a;
        ctx->lo = n >= 0 ? 0xFFFFFFFFu : 1u;
    } else if (a == 0x80000000u && d == -1) {
        ctx->hi = 0;
        ctx->lo = 0x80000000u;
    } else {
        ctx->lo = u32(n / d);
        ctx->hi = u32(n % d);
    }
}

inline void divu(CpuContext* ctx, u32 a, u32 b) {
    if (b == 0) {
        ctx->hi = a;
        ctx->lo = 0xFFFFFFFFu;
    } else {
        ctx->lo = a / b;
        ctx->hi = a % b;
    }
}

// ---- Stack frames in emulated RAM -----------------------------------------------
// A routine's frame is declared once, before the routine, with its size and its
// saved registers at their offsets from the lowered sp:
//
//   FRAME(vsync_wait, 40, ra, 32, s1, 28, s0, 24);
//
// and the routine opens and closes it with prologue(ctx, vsync_wait_frame) and
// epilogue(ctx, vsync_wait_frame), which save and restore exactly those slots.
// FRAME_CHOSEN declares a frame whose layout is not known from the game's
// documentation: start-up replaces it with the prologue of the disc's routine
// when that parses cleanly, so its size and slots are read from the record.

// The frame of `size` bytes with the (register, offset) pairs given; a layout
// that cannot be right (an offset outside the frame or not a word, a register
// or an offset twice, sp or r0 saved) does not compile.
consteval Frame frame_layout(u32 size, std::initializer_list<u32> pairs) {
    if (size % 4 != 0) throw "a frame's size is a whole number of words";
    if (pairs.size() % 2 != 0) throw "a frame lists registers and offsets in pairs";
    if (pairs.size() / 2 > Frame::max_slots) throw "too many saved registers";
    Frame f{size, 0, {}};
    const u32* p = pairs.begin();
    for (; p != pairs.end(); p += 2) {
        u32 reg = p[0];
        u32 offset = p[1];
        if (reg == zero || reg == sp || reg > ra) throw "r0 and sp are never saved in a frame";
        if (offset % 4 != 0 || offset + 4 > size) throw "a saved register's slot lies outside the frame";
        for (u32 i = 0; i < f.count; i++) {
            if (f.slots[i].reg == reg) throw "a register is saved twice";
            if (f.slots[i].offset == offset) throw "two registers share a slot";
        }
        f.slots[f.count++] = FrameSlot{u16(reg), u16(offset)};
    }
    return f;
}

// Lowers sp by the frame's size and saves its registers.
inline void prologue(CpuContext* ctx, const Frame& f) {
    ctx->r[sp] -= f.size;
    for (u32 i = 0; i < f.count; i++) store_word(ctx, Reg(f.slots[i].reg), ctx->r[sp] + f.slots[i].offset);
}

// Restores the frame's registers and raises sp by its size.
inline void epilogue(CpuContext* ctx, const Frame& f) {
    for (u32 i = 0; i < f.count; i++) load_word(ctx, Reg(f.slots[i].reg), ctx->r[sp] + f.slots[i].offset);
    ctx->r[sp] += f.size;
}

// Inside an open frame: the address of the caller's argument slot n (0-3 are
// the home slots of a0-a3, 4 and up the arguments passed on the stack).
inline u32 arg_slot(CpuContext* ctx, const Frame& f, u32 n) { return ctx->r[sp] + f.size + 4 * n; }

// Inside an open frame: the address of the slot where `r` is saved (0 when the
// frame does not save it).
inline u32 saved_slot(CpuContext* ctx, const Frame& f, Reg r) {
    for (u32 i = 0; i < f.count; i++)
        if (f.slots[i].reg == r) return ctx->r[sp] + f.slots[i].offset;
    return 0;
}

// ---- Return addresses ---------------------------------------------------------------
// A return address that the game's documentation names is written as it is:
// CALL(vsync_wait_until, 0x800863e4). One that was chosen instead (inside the
// caller, rising in call order) is written CHOSEN(0x8006b9a4) in the same
// place: CALL(heap_alloc, CHOSEN(0x800100b4)), call_reg(ctx, t, CHOSEN(...)),
// bios_call(ctx, 0xA0, 0x2A, CHOSEN(...)). The build collects each one with
// its caller and callee; start-up may move it to the disc's return address,
// and the call reads it from here.
template <u32 A>
    requires((A & 0xFFE00003u) == 0x80000000u)
inline u32 chosen_return = A;

// ---- Calls and jumps ---------------------------------------------------------------

// A direct call (JAL): ra = the return address, then the callee's native.
// Tests may replace the callee by its address (the test seam).
inline void call(CpuContext* ctx, u32 callee_addr, NativeFn callee, u32 ret) {
    ctx->r[ra] = ret;
    if (CVX_UNLIKELY(seam_active) && seam_try_call(ctx, CallKind::direct, callee_addr)) return;
    run_native(ctx, callee);
}

// A conditional call (BLTZAL, BGEZAL): ra = the return address whether or not
// the call is made, then the callee's native when `taken`. The executable holds
// no JAL at such a site, so the start-up's site check does not look for one.
inline void call_if(CpuContext* ctx, bool taken, u32 callee_addr, NativeFn callee, u32 ret) {
    ctx->r[ra] = ret;
    if (!taken) return;
    if (CVX_UNLIKELY(seam_active) && seam_try_call(ctx, CallKind::direct, callee_addr)) return;
    run_native(ctx, callee);
}

// An inner entry that can finish its caller's routine. Some routines call
// subroutines inside their own code that have a second way out: a branch
// without link into the calling routine's code, from where the MIPS code runs
// the rest of the routine down to its epilogue and returns to the routine's
// own caller. Such an entry is a label of the routine's shared body, and the
// body returns how it left: `returned` after the entry's own JR RA, `finished`
// when it ran the routine to its end. The call below links and runs the entry
// (only when `taken`, for BLTZAL and BGEZAL sites); on `finished` the caller
// runs no further instruction and returns `finished` at once, all the way out
// to the routine's native.
enum class Exit : u8 { returned, finished };
using BodyFn = Exit (*)(CpuContext* ctx, u32 entry);

inline Exit call_entry(CpuContext* ctx, bool taken, u32 callee_addr, BodyFn body, u32 ret) {
    ctx->r[ra] = ret;
    if (!taken) return Exit::returned;
    if (CVX_UNLIKELY(seam_active) && seam_try_call(ctx, CallKind::direct, callee_addr)) return Exit::returned;
    CallDepthGuard guard;
    return body(ctx, callee_addr);
}

// A call through a register (JALR): the target is read before ra is written.
inline void call_reg(CpuContext* ctx, u32 target, u32 ret) {
    ctx->r[ra] = ret;
    call_mips(ctx, target);
}

// A call of entry k of an object's class (a JALR through the class record):
// the record is the word at object + 68; entry k holds a signed halfword
// adjustment at record + 8k, added to the object for a0, and the routine's
// address at record + 8k + 4. Charges the form's five instructions (the two
// word loads, the halfword load, the add and the JALR); the caller sets the
// other arguments and charges the rest, the delay slot included.
inline constexpr u32 object_class_record = 68;

inline void class_call(CpuContext* ctx, u32 object, u32 k, u32 ret) {
    u32 entry = lw(ctx, object + object_class_record) + 8 * k;
    u32 target = lw(ctx, entry + 4);
    set(ctx, a0, object + sext16(lhu(ctx, entry)));
    charge(ctx, 5);
    call_reg(ctx, target, ret);
}

// A jump through a register that is not the routine's own return (JR rX): the
// caller returns from its native right after. `ret` is the address the jumping
// routine returns to (the ra it was entered with).
inline void jump_reg(CpuContext* ctx, u32 target, u32 ret) { jump_mips(ctx, target, ret); }

// A BIOS call in the stubs' form: t2 = vector, t1 = function, three
// instructions, jump to the vector. `ret` is where the BIOS function returns to:
// a stub passes the ra it was entered with; a routine that makes the stub's call
// inline (JALR to the vector) passes its own return address, which becomes ra
// as the JALR's link, so the BIOS sees and logs the game's caller.
inline void bios_call(CpuContext* ctx, u32 vector, u32 function, u32 ret) {
    ctx->r[ra] = ret;
    ctx->r[t2] = vector;
    ctx->r[t1] = function;
    charge(ctx, 3);
    jump_mips(ctx, vector, ret);
}

}  // namespace kit

// ---- Declaring routines (scanned by the build to make the function table) ------

// In a subsystem header: declares the native of the MIPS entry `addr`.
#define MIPS_FN(addr, name)           \
    void name(CpuContext* ctx);       \
    inline constexpr u32 name##_addr = addr;

// A further MIPS entry served by an existing native (identical bodies).
#define MIPS_ALIAS(addr, name) inline constexpr u32 name##_alias_##addr = addr;

// A direct call of a declared routine: CALL(game_main, 0x80086240).
#define CALL(name, ret) ::kit::call(ctx, name##_addr, name, ret)

// BLTZAL and BGEZAL of a declared routine on a register's value:
// BLTZAL(ctx->r[t0], mesh_subdivide_test, 0x80081a9c).
#define BLTZAL(value, name, ret) ::kit::call_if(ctx, s32(value) < 0, name##_addr, name, ret)
#define BGEZAL(value, name, ret) ::kit::call_if(ctx, s32(value) >= 0, name##_addr, name, ret)

// A return address that was chosen: CALL(heap_alloc, CHOSEN(0x800100b4)).
#define CHOSEN(addr) (::kit::chosen_return<addr>)
// The same where the call form is elsewhere (a helper that makes the call for
// several routines takes the return address as an argument): the callee, or
// CHOSEN_REG for a call through a register.
#define CHOSEN_CALL(callee, addr) (::kit::chosen_return<addr>)
#define CHOSEN_REG(addr) (::kit::chosen_return<addr>)
// A known return address handed to such a helper, so the build still sees
// the call: NAMED_CALL(bios_strcmp, 0x80085fa0), NAMED_REG(0x8008657c).
#define NAMED_CALL(callee, addr) (u32(addr))
#define NAMED_REG(addr) (u32(addr))

// Declares a routine's frame, `name_frame`, at file scope (outside any
// namespace) in the routine's source: FRAME(vsync_wait, 40, ra, 32, s0, 24).
#define FRAME(routine, size, ...)                  \
    constexpr Frame routine##_frame = [] {         \
        using namespace ::kit;                     \
        return frame_layout(size, {__VA_ARGS__});  \
    }()

// A frame whose layout was chosen: start-up may take the disc's.
#define FRAME_CHOSEN(routine, size, ...)           \
    constinit Frame routine##_frame = [] {         \
        using namespace ::kit;                     \
        return frame_layout(size, {__VA_ARGS__});  \
    }()

// ---- Jump tables and entry copies ---------------------------------------------------
// A routine with a jump table is written once, as a body that starts at its own
// address or at any case label. Its labels are one list:
//
//   #define front_end_run_LABELS(X, Y) X(front_end_run, 0x80012528) Y(front_end_run, 0x80014588) ...
//
// X items are case labels with an entry copy (a table entry of their own); Y
// items continue another label's code and are reached only through the body's
// own dispatch. The body's entry switch, its jump-table dispatch, the entry
// copies' natives and their table rows all come from that one list.

#define MIPS_BODY(name) void name##_body(CpuContext* ctx, u32 entry);

// The body of a routine whose inner entries can finish it (kit::call_entry).
#define MIPS_BODY_EXIT(name) ::kit::Exit name##_body(CpuContext* ctx, u32 entry);

#define MIPS_CASE_GOTO(owner, label) \
    case label:                      \
        goto L_##label;
#define MIPS_LABEL(label) L_##label:

// First statement of a body: go to the label at which it is entered; entering
// at the routine's own address falls through to its start.
#define MIPS_ENTER(entry, LABELS)                  \
    switch (entry) {                               \
        LABELS(MIPS_CASE_GOTO, MIPS_CASE_GOTO)     \
        default:                                   \
            break;                                 \
    }

// The jump through the table: `site` is the MIPS address of the jump instruction.
#define MIPS_DISPATCH(site, target, LABELS)        \
    switch (target) {                              \
        LABELS(MIPS_CASE_GOTO, MIPS_CASE_GOTO)     \
        default:                                   \
            ::jump_table_miss(ctx, site, target);  \
    }

#define MIPS_NO_COPY(owner, label)
#define MIPS_ENTRY_COPY(owner, label) \
    void owner##_at_##label(CpuContext* ctx) { owner##_body(ctx, label); }

// Defines the natives of every entry copy of a label list.
#define MIPS_ENTRY_COPIES(LABELS) LABELS(MIPS_ENTRY_COPY, MIPS_NO_COPY)

#include "runtime/kit_gte.h"
