// The drawing-pass marks and the text hooks, driven as the game's translated
// routines will drive them: test doubles at the routines' addresses call the
// hooks first and then write primitives at the game's primitive pointer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "devices/gpu.h"
#include "devices/gpu_pass_marks.h"
#include "runtime/device_ports.h"
#include "runtime/dispatch.h"
#include "runtime/host.h"
#include "runtime/memory.h"
#include "runtime/service_hooks.h"
#include "runtime/test_seam.h"
#include "tests/support/machine.h"

namespace {

constexpr u32 frame_record = 0x800a72a0;
constexpr u32 ot_index = 10;
constexpr u32 ot_entry = frame_record + 112 + 4 * ot_index;
constexpr u32 ot_previous = (frame_record + 112 + 4 * (ot_index - 1)) & 0xffffff;
constexpr u32 prims_start = 0x800b0000;

u64 frame_now = 1;

// The frame record, an ordering-table entry linked to the one before it, and
// the primitive pointer at the start of the primitive area.
CpuContext* marks_machine() {
    CpuContext* ctx = test_machine_reset();
    host.emulated_frame_count = [] { return frame_now; };
    frame_now = 1;
    ram_write32(frame_current_word, frame_record);
    ram_write16(text_ot_index_half, ot_index);
    ram_write32(ot_entry, ot_previous);
    ram_write32(prim_pointer_word, prims_start);
    return ctx;
}

u32 prim_pointer() { return ram_read32(prim_pointer_word); }

// Adds a 4-word packet (header, a semi-transparent textured sprite command,
// two more words) at the primitive pointer to the front of the entry's chain,
// as the game's drawing does; returns its address.
u32 add_packet() {
    const u32 p = prim_pointer();
    ram_write32(p, (3u << 24) | (ram_read32(ot_entry) & 0xffffff));
    ram_write32(p + 4, 0x66808080);
    ram_write32(p + 8, 0);
    ram_write32(p + 12, 0);
    ram_write32(ot_entry, (ram_read32(ot_entry) & 0xff000000) | (p & 0xffffff));
    ram_write32(prim_pointer_word, p + 16);
    return p;
}

// The chain from the ordering-table entry up to the entry before it.
std::vector<u32> chain() {
    std::vector<u32> out;
    u32 link = ram_read32(ot_entry) & 0xffffff;
    while (link != ot_previous && out.size() < 64) {
        out.push_back(0x80000000 | link);
        link = ram_read32(0x80000000 | link) & 0xffffff;
    }
    return out;
}

// draw_string as its translation calls the hooks: the text hook first, then
// `own` primitives of the string itself (each recorded) and `other` primitives
// (its shadows) in the order given by the pattern ('o' own, 'x' other).
struct DrawStringDouble {
    const char* pattern = "";
    int bodies = 0;
    std::vector<u32> made;
};

void install_draw_string(DrawStringDouble& d) {
    seam_replace(text_routine_addr[0], [&d](CpuContext* ctx) {
        if (device_ports.hook_title_version(ctx, 0)) return;
        d.bodies++;
        for (const char* c = d.pattern; *c; c++) {
            const u32 p = add_packet();
            d.made.push_back(p);
            if (*c == 'o') {
                ctx->r[17] = p;
                device_ports.hook_record_prim_address(ctx);
            }
        }
        ctx->r[31] = 0x12345678;  // the body uses ra and sp as it likes
        ctx->r[29] -= 0x40;
    });
}

void call_draw_string(CpuContext* ctx, s32 x, s32 y, u32 text) {
    ctx->r[4] = u32(x);
    ctx->r[5] = u32(y);
    ctx->r[6] = text;
    ctx->r[29] = 0x801fff00;
    ctx->r[31] = 0x8001b900;
    call_mips(ctx, text_routine_addr[0]);
}

}  // namespace

TEST(GpuPassMarks, EachPassIsMarkedOnlyFromItsOwnSite) {
    struct Case {
        u32 site;
        u32 ra;
        int mark;  // the mark it sets, -1 none
    };
    const Case cases[] = {
        {0, 0x80030a38, 0}, {1, 0x80030a40, 1}, {2, 0x80030a48, -1}, {3, 0x80030a50, 3},
        {4, 0x8006df80, 4}, {5, 0x80030a28, 5}, {5, 0x80030a20, -1}, {5, 0x80030a38, -1},
        {1, 0x80030a38, -1}, {6, 0x80030a28, -1},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = marks_machine();
        ram_write32(prim_pointer_word, 0x800b1233);
        for (u32& m : gpu_pass_marks.mark) m = 0x77;
        ctx->r[31] = c.ra;
        device_ports.hook_prim_buffer_mark(ctx, c.site);
        for (int i = 0; i < pass_mark_count; i++) {
            u32 want = 0x77;
            if (i == c.mark) want = 0x0b1230;
            else if (c.mark == 0 && (i == 1 || i == 3 || i == 4)) want = pass_not_reached;
            EXPECT_EQ(gpu_pass_marks.mark[i], want) << "site " << c.site << " ra " << std::hex << c.ra << " mark " << i;
        }
    }
}

TEST(GpuPassMarks, TextCallsRecordTheirRangesAndRunTheRoutineOnce) {
    CpuContext* ctx = marks_machine();
    DrawStringDouble d;
    d.pattern = "oo";
    install_draw_string(d);
    call_draw_string(ctx, 10, 20, 0x800a1000);
    // The hook ran the routine, which re-entered the hook and ran its own body once.
    EXPECT_EQ(d.bodies, 1);
    EXPECT_EQ(ctx->r[31], 0x8001b900u);
    EXPECT_EQ(ctx->r[29], 0x801fff00u);
    ASSERT_EQ(gpu_pass_marks.text_ranges.size(), 1u);
    EXPECT_EQ(gpu_pass_marks.text_ranges[0].start, 0x0b0000u);
    EXPECT_EQ(gpu_pass_marks.text_ranges[0].end, 0x0b0020u);
    EXPECT_TRUE(gpu_in_text_range(0x0b0010));
    EXPECT_FALSE(gpu_in_text_range(0x0b0020));
    EXPECT_EQ(gpu_pass_marks.guard[0], 0);

    // A call that makes no primitives adds no range.
    d.pattern = "";
    call_draw_string(ctx, 10, 20, 0x800a1000);
    EXPECT_EQ(d.bodies, 2);
    EXPECT_EQ(gpu_pass_marks.text_ranges.size(), 1u);

    // The pointer back below the last call's start: a new frame empties them.
    ram_write32(prim_pointer_word, prims_start);
    d.pattern = "o";
    call_draw_string(ctx, 10, 20, 0x800a1000);
    ASSERT_EQ(gpu_pass_marks.text_ranges.size(), 1u);
    EXPECT_EQ(gpu_pass_marks.text_ranges[0].end, 0x0b0010u);

    // The end of a long display list empties them too.
    gpu_list_start_reset();
    EXPECT_TRUE(gpu_pass_marks.text_ranges.empty());
    EXPECT_EQ(gpu_pass_marks.last_text_start, 0u);
}

TEST(GpuPassMarks, TheStringsOwnPrimitivesGoFirstAndTheOthersLoseSemiTransparency) {
    struct Case {
        const char* pattern;  // creation order
    };
    for (const Case& c : {Case{"xoxo"}, Case{"oooo"}, Case{"xxxo"}, Case{"oxxx"}}) {
        CpuContext* ctx = marks_machine();
        DrawStringDouble d;
        d.pattern = c.pattern;
        install_draw_string(d);
        call_draw_string(ctx, 0, 0, 0x800a1000);
        // The chain as the game built it holds the packets in reverse order
        // of creation; the recorded group comes first in that order.
        std::vector<u32> own, others;
        for (int i = int(d.made.size()) - 1; i >= 0; i--) (c.pattern[i] == 'o' ? own : others).push_back(d.made[i]);
        std::vector<u32> want = own;
        want.insert(want.end(), others.begin(), others.end());
        EXPECT_EQ(chain(), want) << c.pattern;
        for (u32 p : own) EXPECT_EQ(ram_read8(p + 7), 0x66) << c.pattern;
        for (u32 p : others) EXPECT_EQ(ram_read8(p + 7), 0x64) << c.pattern;
        for (u32 p : d.made) EXPECT_EQ(ram_read32(p) >> 24, 3u) << "size byte kept";
        EXPECT_TRUE(gpu_pass_marks.recorded.empty());
    }
}

TEST(GpuPassMarks, WithoutRecordedPrimitivesTheChainIsLeftExactly) {
    CpuContext* ctx = marks_machine();
    DrawStringDouble d;
    d.pattern = "xxx";
    install_draw_string(d);
    call_draw_string(ctx, 0, 0, 0x800a1000);
    std::vector<u32> before_words;
    for (u32 a = prims_start; a < prim_pointer(); a += 4) before_words.push_back(ram_read32(a));
    const u32 head = ram_read32(ot_entry);
    // The words are those the double wrote, untouched by the hook.
    EXPECT_EQ(chain(), (std::vector<u32>{d.made[2], d.made[1], d.made[0]}));
    EXPECT_EQ(head & 0xffffff, d.made[2] & 0xffffff);
    for (u32 p : d.made) EXPECT_EQ(ram_read8(p + 7), 0x66);
    EXPECT_EQ(ram_read32(d.made[0]) & 0xffffff, ot_previous);
}

TEST(GpuPassMarks, ADamagedChainIsWalkedBoundedAndLeftAlone) {
    CpuContext* ctx = marks_machine();
    // Two recorded packets that link to each other for ever, and a head that
    // points outside RAM.
    const u32 a = 0x800b0000, b = 0x800b0010;
    ram_write32(a, (3u << 24) | (b & 0xffffff));
    ram_write32(b, (3u << 24) | (a & 0xffffff));
    ram_write32(ot_entry, a & 0xffffff);
    gpu_pass_marks.recorded = {b & 0xffffff};
    text_prims_reorder(ctx, 0x0b0000, 0x0b0020);
    // The loop is followed once round: b first, then a, then the continuation (b again).
    EXPECT_EQ(ram_read32(ot_entry) & 0xffffff, b & 0xffffff);
    EXPECT_EQ(ram_read32(b) & 0xffffff, a & 0xffffff);
    // An ordering-table index far past the table and a frame word of garbage
    // are only read through the kit's paths.
    ram_write32(frame_current_word, 0x1f801000);
    ram_write16(text_ot_index_half, 0xffff);
    gpu_pass_marks.recorded = {0x0b0000};
    text_prims_reorder(ctx, 0x0b0000, 0x0b0020);
    EXPECT_TRUE(gpu_pass_marks.recorded.empty());
}

TEST(GpuPassMarks, TurnedTextIsRecordedUpToSixteenCalls) {
    CpuContext* ctx = marks_machine();
    service_hooks.subtitle_tilt = [](u32 text) { return text == 0x800a2000 ? 0.5f : 0.0f; };
    DrawStringDouble d;
    d.pattern = "o";
    install_draw_string(d);
    call_draw_string(ctx, 100, 50, 0x800a1000);
    EXPECT_TRUE(gpu_pass_marks.text_transforms.empty());
    std::vector<u32> starts;
    for (int i = 0; i < 17; i++) {
        starts.push_back(prim_pointer() & 0x1ffffc);
        call_draw_string(ctx, 100 + i, -50, 0x800a2000);
    }
    ASSERT_EQ(gpu_pass_marks.text_transforms.size(), 16u);
    const TextTransform* t = gpu_text_transform(starts[3]);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->origin_x, 103.0f);
    EXPECT_EQ(t->origin_y, -50.0f);
    EXPECT_EQ(t->angle, 0.5f);
    // The 17th call's primitives are drawn unrotated.
    EXPECT_EQ(gpu_text_transform(starts[16]), nullptr);
    EXPECT_TRUE(gpu_in_text_range(starts[16]));
}

TEST(GpuPassMarks, TheTitleVersionIsStampedAndTheMenuTextLogged) {
    CpuContext* ctx = marks_machine();
    DrawStringDouble d;
    d.pattern = "o";
    install_draw_string(d);
    std::vector<MenuTextRecord> log;
    menu_text_records = &log;
    frame_now = 100;
    EXPECT_FALSE(title_screen_recent());
    call_draw_string(ctx, 0, 0, title_version_text);
    call_draw_string(ctx, 0, 0, 0x800a1000);
    menu_text_records = nullptr;
    EXPECT_EQ(gpu_pass_marks.title_frame, 100u);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].text, 0x800a1000u);
    EXPECT_EQ(log[1].prims_start, 0x0b0010u);
    EXPECT_EQ(log[1].prims_end, 0x0b0020u);
    struct Age {
        u64 frame;
        bool recent;
    };
    for (const Age& a : {Age{100, true}, Age{103, true}, Age{104, false}}) {
        frame_now = a.frame;
        EXPECT_EQ(title_screen_recent(), a.recent) << a.frame;
    }
    // The load menu's stamp counts the same way.
    menu_drawn_frame = 110;
    frame_now = 113;
    EXPECT_TRUE(title_screen_recent());
    frame_now = 114;
    EXPECT_FALSE(title_screen_recent());
    menu_drawn_frame = 0;
}

TEST(GpuPassMarks, ButtonSymbolsAreCapturedCollapsedAndAgeOut) {
    CpuContext* ctx = marks_machine();
    constexpr u32 icons = 0x800c0000;
    ram_write32(button_icon_base_word, icons);
    // sprite_quad_place_wide as translated: the hook, then a 40-byte quad at a2.
    seam_replace(text_routine_addr[2], [](CpuContext* c) {
        if (device_ports.hook_title_version(c, 2)) return;
        const u32 p = c->r[6];
        const s16 xs[4] = {-5000, 40, -5000, 40}, ys[4] = {30, 30, 5000, 5000};
        for (u32 k = 0; k < 4; k++) ram_write32(p + 8 + 8 * k, u32(u16(xs[k])) | u32(u16(ys[k])) << 16);
        ram_write32(prim_pointer_word, ram_read32(prim_pointer_word) + 40);
    });
    struct Case {
        u32 icon;
        u16 buttons;  // 0 none captured
    };
    const Case cases[] = {{icons + 8, button_triangle}, {icons, button_cross}, {icons + 4, 0}};
    for (const Case& c : cases) {
        const u32 p = prim_pointer();
        ctx->r[6] = p;
        ctx->r[7] = c.icon;
        ctx->r[31] = 0x8006e000;
        call_mips(ctx, text_routine_addr[2]);
        if (!c.buttons) {
            EXPECT_NE(ram_read32(p + 16), ram_read32(p + 8));
            continue;
        }
        for (u32 k = 1; k < 4; k++) EXPECT_EQ(ram_read32(p + 8 + 8 * k), ram_read32(p + 8)) << "collapsed";
    }
    ASSERT_EQ(gpu_pass_marks.boxes.size(), 2u);
    const ButtonIconBox& b = gpu_pass_marks.boxes[0];
    // Every edge within -4096..4096, on both sides.
    EXPECT_EQ(b.left, -4096);
    EXPECT_EQ(b.top, 30);
    EXPECT_EQ(b.right, 40);
    EXPECT_EQ(b.bottom, 4096);
    EXPECT_EQ(b.buttons, button_triangle);
    EXPECT_EQ(gpu_pass_marks.boxes[1].buttons, button_cross);

    // The boxes become the last list's at its end, stamped with the frame.
    EXPECT_TRUE(gpu_frame_draw_records().empty());
    frame_now = 50;
    gpu_list_start_reset();
    EXPECT_EQ(gpu_frame_draw_records().size(), 2u);
    // A list without boxes keeps them; they age out after 3 frames.
    frame_now = 53;
    gpu_list_start_reset();
    EXPECT_EQ(gpu_frame_draw_records().size(), 2u);
    frame_now = 54;
    EXPECT_TRUE(gpu_frame_draw_records().empty());

    // At most 8 a list.
    for (int i = 0; i < 10; i++) {
        ctx->r[6] = prim_pointer();
        ctx->r[7] = icons;
        call_mips(ctx, text_routine_addr[2]);
    }
    EXPECT_EQ(gpu_pass_marks.boxes.size(), 8u);
}
