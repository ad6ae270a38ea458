// The two frame records: their set-up, the switch between them, both flip
// orders and the primitive area's allocation rule. The graphics library's
// entries are the test's own, put in at their addresses; those that fill RAM
// do what the library does to the record.
#include <gtest/gtest.h>

#include <vector>

#include "game/engine/frame_records.h"
#include "runtime/test_seam.h"
#include "tests/game/startup/startup_machine.h"

namespace {

using namespace engine;

constexpr u32 draw_env_default = 0x80087e5c;
constexpr u32 display_env_init = 0x80087f10;
constexpr u32 gpu_reset = 0x80087f7c;
constexpr u32 ot_clear = 0x800887e4;
constexpr u32 gpu_draw_list = 0x800888ec;
constexpr u32 draw_env_put = 0x8008895c;
constexpr u32 display_env_put = 0x80088b28;

struct LibCall {
    u32 fn, a0, a1, a2, a3, fifth, ra;
    bool operator==(const LibCall&) const = default;
};

std::ostream& operator<<(std::ostream& os, const LibCall& c) {
    return os << std::hex << "{fn " << c.fn << " a0 " << c.a0 << " a1 " << c.a1 << " a2 " << c.a2 << " a3 " << c.a3
              << " fifth " << c.fifth << " ra " << c.ra << "}";
}

struct FakeGraphicsLib {
    std::vector<LibCall> calls;
};

void fake_lib_install(FakeGraphicsLib& lib) {
    auto log = [&lib](CpuContext* c, u32 fn, bool fifth) {
        lib.calls.push_back({fn, c->r[4], c->r[5], c->r[6], c->r[7], fifth ? ram_read32(c->r[29] + 16) : 0, c->r[31]});
    };
    seam_replace(draw_env_default, [log](CpuContext* c) {
        log(c, draw_env_default, true);
        u32 env = c->r[4];
        u32 h = ram_read32(c->r[29] + 16);
        for (u32 i = 0; i < 28; i++) ram_write8(env + i, 0);
        ram_write16(env + 0, u16(c->r[5]));
        ram_write16(env + 2, u16(c->r[6]));
        ram_write16(env + 4, u16(c->r[7]));
        ram_write16(env + 6, u16(h));
        ram_write16(env + 8, u16(c->r[5]));
        ram_write16(env + 10, u16(c->r[6]));
        ram_write16(env + 20, 10);
        ram_write8(env + 22, 1);
        ram_write8(env + 23, h < 257 ? 1 : 0);
        c->r[2] = env;
    });
    seam_replace(display_env_init, [log](CpuContext* c) {
        log(c, display_env_init, true);
        u32 env = c->r[4];
        for (u32 i = 0; i < 20; i++) ram_write8(env + i, 0);
        ram_write16(env + 0, u16(c->r[5]));
        ram_write16(env + 2, u16(c->r[6]));
        ram_write16(env + 4, u16(c->r[7]));
        ram_write16(env + 6, u16(ram_read32(c->r[29] + 16)));
        c->r[2] = env;
    });
    seam_replace(ot_clear, [log](CpuContext* c) {
        log(c, ot_clear, false);
        u32 ot = c->r[4];
        ram_write32(ot, 0x00ffffff);
        for (u32 i = 1; i < c->r[5]; i++) ram_write32(ot + 4 * i, (ot + 4 * (i - 1)) & 0xffffff);
    });
    for (u32 fn : {gpu_reset, gpu_draw_list, draw_env_put, display_env_put})
        seam_replace(fn, [log, fn](CpuContext* c) { log(c, fn, false); });
}

struct RecordMachine {
    FakeGraphicsLib lib;
    CpuContext* ctx = startup_reset();
    RecordMachine() { fake_lib_install(lib); }
};

s16 half(u32 addr) { return s16(ram_read16(addr)); }

}  // namespace

TEST(DisplayInit, BothRecordsDrawIntoOneBufferAndShowTheOther) {
    RecordMachine m;
    // What the executable holds in the environments beforehand.
    for (u32 i = 0; i < 112; i++) {
        ram_write8(frame_record0 + i, 0x77);
        ram_write8(frame_record1 + i, 0x77);
    }
    run(m.ctx, display_init_addr);
    const std::vector<LibCall> expected = {
        {draw_env_default, frame_record0, 0, 0, 512, 240, 0x800680ac},
        {draw_env_default, frame_record1, 0, 256, 512, 240, 0x800680cc},
        {display_env_init, frame_record0 + 92, 0, 256, 512, 240, 0x800680ec},
        {display_env_init, frame_record1 + 92, 0, 0, 512, 240, 0x8006810c},
    };
    EXPECT_EQ(m.lib.calls, expected);
    struct Layout {
        u32 record;
        s16 clip_y, shown_y;
    };
    for (Layout l : {Layout{frame_record0, 0, 256}, Layout{frame_record1, 256, 0}}) {
        SCOPED_TRACE(testing::Message() << std::hex << l.record);
        EXPECT_EQ(half(l.record + 2), l.clip_y);
        EXPECT_EQ(half(l.record + 6), 240);
        EXPECT_EQ(half(l.record + 10), l.clip_y);  // drawing offset
        EXPECT_EQ(half(l.record + 92 + 2), l.shown_y);
        EXPECT_EQ(half(l.record + 92 + 4), 512);
        EXPECT_EQ(half(l.record + 92 + 6), 240);
        // Clear to black on every put, set after the library's defaults.
        EXPECT_EQ(ram_read8(l.record + 24), 1);
        EXPECT_EQ(ram_read32(l.record + 24) >> 8, 0u);
    }
    EXPECT_EQ(ram_read32(frame_current), 0u);  // left for the first frame_begin
    EXPECT_EQ(m.ctx->r[29], 0x801fff00u);
}

TEST(DisplayOffsetClear, ZeroesOnlyTheScreenPositionOfBothRecords) {
    RecordMachine m;
    for (u32 i = 92; i < 112; i += 2) {
        ram_write16(frame_record0 + i, 0x1111);
        ram_write16(frame_record1 + i, 0x1111);
    }
    run(m.ctx, display_offset_clear_addr);
    for (u32 record : {frame_record0, frame_record1}) {
        for (u32 i = 92; i < 112; i += 2) EXPECT_EQ(ram_read16(record + i), i == 100 || i == 102 ? 0 : 0x1111) << i;
    }
}

TEST(FrameBegin, SwitchesRecordsAndStartsAnEmptyTableAndPrimitiveArea) {
    struct Case {
        u32 current, next, prims;
    };
    const Case cases[] = {
        {frame_record0, frame_record1, 0x000ca380},
        {frame_record1, frame_record0, 0x000ab310},
        {0, frame_record0, 0x000ab310},  // as the executable may hold it
        {frame_record1 + 4, frame_record0, 0x000ab310},
    };
    for (const Case& c : cases) {
        RecordMachine m;
        SCOPED_TRACE(testing::Message() << std::hex << c.current);
        ram_write32(frame_current, c.current);
        ram_write32(c.next + record_ot + 4 * 100, 0x05123456);  // a primitive left from before
        run(m.ctx, frame_begin_addr);
        EXPECT_EQ(ram_read32(frame_current), c.next);
        EXPECT_EQ(ram_read32(prim_pointer), c.prims);
        ASSERT_EQ(m.lib.calls.size(), 1u);
        EXPECT_EQ(m.lib.calls[0], (LibCall{ot_clear, c.next + 112, 4096, 0, 0, 0, 0x80068194}));
        // Drawn from the last entry, the table leads through every entry to the end.
        u32 link = (c.next + record_ot_last) & 0xffffff;
        int entries = 0;
        while (link != 0xffffff && entries <= 4096) {
            link = ram_read32(0x80000000 | link) & 0xffffff;
            entries++;
        }
        EXPECT_EQ(entries, 4096);
        EXPECT_EQ(m.ctx->r[29], 0x801fff00u);
    }
    // Two in a row come back to the first record.
    RecordMachine m;
    ram_write32(frame_current, frame_record1);
    run(m.ctx, frame_begin_addr);
    run(m.ctx, frame_begin_addr);
    EXPECT_EQ(ram_read32(frame_current), frame_record1);
    EXPECT_EQ(ram_read32(prim_pointer), 0x000ca380u);
}

TEST(DisplayFlip, BothOrdersHandTheirRecordToTheGpu) {
    RecordMachine m;
    // The current record and the vertical-blank flip's record differ, so each
    // flip shows which one it takes.
    ram_write32(frame_current, frame_record1);
    ram_write32(frame_vblank, frame_record0);
    run(m.ctx, display_flip_addr);
    const std::vector<LibCall> flip = {
        {gpu_reset, 1, 0, 0, 0, 0, 0x800681c8},
        {display_env_put, frame_record1 + 92, 0, 0, 0, 0, 0x800681d4},
        {draw_env_put, frame_record1, 0, 0, 0, 0, 0x800681e0},
        {gpu_draw_list, frame_record1 + 16492, 0, 0, 0, 0, 0x800681ec},
    };
    EXPECT_EQ(m.lib.calls, flip);
    m.lib.calls.clear();
    run(m.ctx, display_flip_vblank_addr);
    const std::vector<LibCall> vblank_flip = {
        {gpu_reset, 1, 0, 0, 0, 0, 0x8006820c},
        {draw_env_put, frame_record0, 0, 0, 0, 0, 0x80068218},
        {display_env_put, frame_record0 + 92, 0, 0, 0, 0, 0x80068224},
        {gpu_draw_list, frame_record0 + 16492, 0, 0, 0, 0, 0x80068230},
    };
    EXPECT_EQ(m.lib.calls, vblank_flip);
    EXPECT_EQ(m.ctx->r[29], 0x801fff00u);
}

TEST(PrimLimitSet, The256BytesBeforeEachRecordsEndWithBit31Clear) {
    RecordMachine m;
    struct Case {
        u32 previous;
        u32 limit;
    };
    for (Case c : {Case{frame_record1, 0x000c6210}, Case{frame_record0, 0x000e5280}}) {
        ram_write32(frame_current, c.previous);
        run(m.ctx, frame_begin_addr);
        EXPECT_EQ(run(m.ctx, prim_limit_set_addr), c.limit);
        EXPECT_EQ(ram_read32(prim_limit), c.limit);
        EXPECT_EQ(ram_read32(prim_limit) - ram_read32(prim_pointer), 110336u);
    }
}

TEST(PrimitiveArea, AllocationsUpToTheLimitAndNotAByteFurther) {
    RecordMachine m;
    ram_write32(frame_current, frame_record1);
    run(m.ctx, frame_begin_addr);
    run(m.ctx, prim_limit_set_addr);
    ASSERT_EQ(ram_read32(prim_limit), 0x000c6210u);
    u32 start = ram_read32(prim_pointer);
    EXPECT_EQ(prim_take(m.ctx, 0x000c6210 - start - 40), 0x000ab310u);
    // A hook that keeps 100 bytes back is refused already.
    EXPECT_EQ(prim_take(m.ctx, 40, 100), 0u);
    // One byte past the limit is refused and changes nothing; smaller ones
    // after it still fit, up to the limit exactly.
    EXPECT_EQ(prim_take(m.ctx, 41), 0u);
    EXPECT_EQ(ram_read32(prim_pointer), 0x000c6210u - 40);
    EXPECT_EQ(prim_take(m.ctx, 40), 0x000c6210u - 40);
    EXPECT_EQ(ram_read32(prim_pointer), 0x000c6210u);
    EXPECT_EQ(prim_take(m.ctx, 1), 0u);
    EXPECT_EQ(prim_take(m.ctx, 0), 0x000c6210u);
}

TEST(ShortDelay, TwoRoundsLeaveMinusTwoAndMinusOne) {
    RecordMachine m;
    run(m.ctx, short_delay_addr);
    EXPECT_EQ(m.ctx->r[2], u32(-2));
    EXPECT_EQ(m.ctx->r[3], u32(-1));
    EXPECT_EQ(m.ctx->cycles, 16u);
}
