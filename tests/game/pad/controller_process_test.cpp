// The per-update controller processing: samples and button words from the
// receive buffers, IDs, the idle and START+SELECT counters, the actuator
// timers, the button entries with their counters, the analog axes and the
// demo input's recording and playback.
#include <gtest/gtest.h>

#include "tests/game/pad/controller_machine.h"
#include "tests/support/call_trace.h"

using namespace ctlt;

namespace {

constexpr u32 axis_convert = 0x800706b0;

// The entries 0-15 of a port that are held, as a button word.
u32 held_word(u32 index) {
    u32 w = 0;
    for (u32 k = 0; k < portw::buttons; k++)
        if (entry(index, k).held) w |= portw::button_mask[k];
    return w;
}

u32 id_word(u32 index) { return ram_read32(portw::record(index) + portw::id_word); }

constexpr u32 cross = 0x0040, square = 0x0080, start = 0x0800, select_button = 0x0100;

struct Event {
    u32 stamp;
    u16 tick;
    u8 entry, held;
    bool operator==(const Event&) const = default;
};

void PrintTo(const Event& e, std::ostream* os) {
    *os << "{" << e.stamp << ", tick " << e.tick << ", entry " << int(e.entry) << ", " << int(e.held) << "}";
}

Event event_at(u32 addr) {
    return {ram_read32(addr), ram_read16(addr + 4), ram_read8(addr + 6), ram_read8(addr + 7)};
}

void event_put(u32 addr, const Event& e) {
    ram_write32(addr, e.stamp);
    ram_write16(addr + 4, e.tick);
    ram_write8(addr + 6, e.entry);
    ram_write8(addr + 7, e.held);
}

constexpr u32 list = 0x80180000;

}  // namespace

TEST(ControllerProcess, ButtonWordsAndIdsFromTheFirstSample) {
    struct Case {
        const char* what;
        Reply reply;
        u32 word, id;
    } cases[] = {
        {"ID 0x53: the second byte remapped (R2 reads as L1)", {0, 0x53, 0xfe, 0xfd}, 0x0104, 0x53},
        {"ID 0x73", {0, 0x73, 0xf7, 0xbf}, 0x0840, 0x73},
        {"ID 0x41", {0, 0x41, 0x7f, 0xfe}, 0x8001, 0x41},
        {"an unknown ID has no buttons", {0, 0x12, 0x00, 0x00}, 0, 0x12},
        {"a failed exchange: no controller", {0xff, 0x41, 0x00, 0x00}, 0, 0},
    };
    for (const Case& c : cases) {
        for (u32 p = 0; p < 2; p++) {
            CpuContext* ctx = controller_reset();
            ram_write8(portw::remap_table + 0xfd, 0xfb);  // only this entry is read
            Reply r = c.reply;
            r.analog = {1, 2, 3, 4};
            reply(p, r);
            process(ctx);
            EXPECT_EQ(held_word(p), c.word) << c.what << ", port " << p + 1;
            EXPECT_EQ(held_word(1 - p), 0u) << c.what;
            EXPECT_EQ(id_word(p), c.id) << c.what;
            // The sample keeps the reply's bytes; a failed one has ID 0.
            EXPECT_EQ(padt::bytes_at(portw::sample(p, 0), 8),
                      (std::vector<u8>{r.status, u8(c.id), r.b0, r.b1, 1, 2, 3, 4}))
                << c.what;
        }
    }
}

TEST(ControllerProcess, MultitapOnPort2FillsItsFourSamples) {
    CpuContext* ctx = controller_reset();
    u32 b = receive(1);
    ram_write8(b + 0, 0);
    ram_write8(b + 1, portw::id_multitap);
    Reply taps[4] = {pressed(square, 0x73), pressed(cross), {0xff, 0x41, 0, 0}, {0, 0x12, 1, 2}};
    for (u32 k = 0; k < 4; k++) reply_at(b + 2 + 8 * k, taps[k]);
    for (u32 s = 1; s < 4; s++) ram_write8(portw::sample(0, s) + 1, 0x41);
    process(ctx);
    for (u32 k = 0; k < 4; k++) {
        std::vector<u8> bytes = padt::bytes_at(b + 2 + 8 * k, 8);
        if (k == 2) bytes[1] = 0;  // the failed one
        EXPECT_EQ(padt::bytes_at(portw::sample(1, k), 8), bytes) << k;
    }
    EXPECT_EQ(held_word(1), square);  // slot 0 decides
    EXPECT_EQ(id_word(1), 0x73u);
    for (u32 s = 1; s < 4; s++) EXPECT_EQ(ram_read8(portw::sample(0, s) + 1), 0u) << s;  // port 1 has one controller
}

TEST(ControllerProcess, AChangedIdRestartsTheLibraryAndRedoesPort1sActuatorSetUp) {
    CpuContext* ctx = controller_reset();
    // The library's stops and starts made by the sample copy.
    auto restarts = [] {
        std::vector<std::pair<u32, u32>> seen;
        for (auto [target, ra] : call_trace_returns())
            if (target == 0x8009c7ec || target == 0x8009c7cc) seen.push_back({target, ra});
        return seen;
    };
    const std::vector<std::pair<u32, u32>> once = {{0x8009c7ec, 0x80070690}, {0x8009c7cc, 0x80070698}};
    ram_write8(portw::port1 + portw::act_ready, 1);
    call_trace_start();
    process(ctx);  // nothing changed
    EXPECT_TRUE(restarts().empty());
    EXPECT_EQ(ram_read8(portw::port1 + portw::act_ready), 1u);
    reply(1, Reply{0, 0x73});  // port 2's controller changes
    process(ctx);
    EXPECT_EQ(restarts(), once);
    EXPECT_EQ(ram_read8(portw::port1 + portw::act_ready), 0u);
    EXPECT_EQ(bios.queue_heads[2], padw::handler_record);  // the real library chained again
    EXPECT_EQ(ram_read32(padw::started), 1u);
    // A controller lost leaves the library alone; found again, it restarts it.
    call_trace_start();
    reply(1, Reply{0xff, 0x73});
    process(ctx);
    process(ctx);
    EXPECT_TRUE(restarts().empty());
    EXPECT_EQ(id_word(1), 0u);
    reply(1, Reply{0, 0x73});
    process(ctx);
    EXPECT_EQ(restarts(), once);
    EXPECT_EQ(id_word(1), 0x73u);
}

TEST(ControllerProcess, IdleCountsOnlyQuietProcessingsAndStopsDuringDemos) {
    CpuContext* ctx = controller_reset();
    ram_write32(portw::idle_count, 5);
    auto analog = [](u8 v) {
        Reply r;
        r.analog = {0x80, v, 0x80, 0x80};
        return r;
    };
    struct Step {
        u8 byte;
        u32 word;
        u32 idle;
    } steps[] = {
        {0x80, 0, 6},    {0x81, 0, 7},     {0x83, 0, 8},  // jitter inside one multiple of 4
        {0x84, 0, 8},                                     // across it: stored, not counted, not reset
        {0x85, 0, 9},    {0x85, cross, 0}, {0x85, 0, 1},
    };
    for (const Step& s : steps) {
        Reply r = analog(s.byte);
        Reply p = pressed(s.word);
        r.b0 = p.b0;
        r.b1 = p.b1;
        reply(1, r);
        process(ctx);
        EXPECT_EQ(ram_read32(portw::idle_count), s.idle) << std::hex << int(s.byte) << " " << s.word;
    }
    EXPECT_EQ(ram_read32(portw::last_analog + 16 + 4), 0x84u);

    for (u32 mode : {1u, 2u}) {
        ram_write32(portw::demo_mode, mode);
        ram_write32(portw::demo_list, list);
        ram_write32(portw::demo_next, list);
        event_put(list, {0, 0xffff, 0, 0});
        ram_write32(portw::idle_count, 9);
        reply(1, Reply{});
        process(ctx);
        EXPECT_EQ(ram_read32(portw::idle_count), 9u) << mode;  // no counting
        reply(1, pressed(cross));
        process(ctx);
        EXPECT_EQ(ram_read32(portw::idle_count), 0u) << mode;  // port 2's press
    }
}

TEST(ControllerProcess, ActuatorTimersCountDownAndClearTheirValue) {
    for (u32 mode : {0u, 2u}) {
        CpuContext* ctx = controller_reset();
        ram_write32(portw::demo_mode, mode);
        ram_write32(portw::demo_list, list);
        ram_write32(portw::demo_next, list);
        event_put(list, {0, 0xffff, 0, 0});
        ram_write16(portw::port2 + portw::act_value, 0x3c01);
        ram_write16(portw::port2 + portw::act_timer, 1);
        ram_write16(portw::port2 + portw::act_timer + 2, 0);
        ram_write16(portw::port1 + portw::act_value, 0x7801);
        ram_write16(portw::port1 + portw::act_timer + 2, 3);
        process(ctx);
        EXPECT_EQ(ram_read16(portw::port2 + portw::act_timer), 0u) << mode;
        EXPECT_EQ(ram_read8(portw::port2 + portw::act_value), mode == 0 ? 0u : 1u) << mode;
        EXPECT_EQ(ram_read16(portw::port2 + portw::act_timer + 2), 0u) << mode;  // a 0 stays 0
        EXPECT_EQ(ram_read8(portw::port2 + portw::act_value + 1), 0x3cu) << mode;
        EXPECT_EQ(ram_read16(portw::port1 + portw::act_timer + 2), 2u) << mode;
        EXPECT_EQ(ram_read8(portw::port1 + portw::act_value + 1), 0x78u) << mode;
    }
}

TEST(ControllerProcess, StartSelectOnPort2SkipsTheEntriesOnlyAt120) {
    CpuContext* ctx = controller_reset();
    ram_write32(portw::port2 + portw::hold_count, 118);
    reply(0, pressed(cross));
    reply(1, pressed(start | select_button));
    process(ctx);  // 119
    EXPECT_EQ(entry(0, portw::button::cross).held_for, 1u);
    process(ctx);  // 120: the entries stay as they are
    EXPECT_EQ(ram_read32(portw::port2 + portw::hold_count), 120u);
    EXPECT_EQ(entry(0, portw::button::cross).held_for, 1u);
    EXPECT_EQ(entry(1, portw::button::start).held_for, 1u);
    EXPECT_EQ(ram_read32(portw::demo_tick), 2u);  // the tick still advances
    process(ctx);  // 121 goes on
    EXPECT_EQ(entry(0, portw::button::cross).held_for, 2u);
    reply(1, pressed(start));
    process(ctx);
    EXPECT_EQ(ram_read32(portw::port2 + portw::hold_count), 0u);
    // Port 1's counter is only compared.
    ram_write32(portw::port1 + portw::hold_count, 120);
    process(ctx);
    EXPECT_EQ(entry(0, portw::button::cross).held_for, 3u);
    EXPECT_EQ(ram_read32(portw::port1 + portw::hold_count), 120u);
}

TEST(ControllerProcess, AButtonHeldThreeProcessingsAndReleased) {
    CpuContext* ctx = controller_reset();
    reply(0, pressed(cross));
    process(ctx);
    EXPECT_EQ(entry(0, 3), (Entry{1, 1, 1, 0, 0}));
    process(ctx);
    process(ctx);
    EXPECT_EQ(entry(0, 3), (Entry{1, 1, 3, 0, 2}));
    reply(0, Reply{});
    process(ctx);
    EXPECT_EQ(entry(0, 3), (Entry{0, 1, 0, 1, 3}));  // went-down stays until consumed
    ram_write8(portw::entry(portw::port1, 3) + 1, 0);
    reply(0, pressed(cross));
    process(ctx);
    EXPECT_EQ(entry(0, 3), (Entry{1, 1, 1, 0, 0}));
    // An untouched entry counts its release.
    EXPECT_EQ(entry(0, 0), (Entry{0, 0, 0, 5, 5}));
    // Port 2's entries follow port 2; its actions are never touched.
    EXPECT_EQ(entry(1, 3), (Entry{0, 0, 0, 5, 5}));
    EXPECT_EQ(entry(1, 16), (Entry{0, 0, 0, 0, 0}));
}

TEST(ControllerProcess, ActionsTakeTheSetOfTheIdAndAMaskMayNamePort2) {
    CpuContext* ctx = controller_reset();
    ram_write32(portw::port1 + portw::digital_masks, 0x0040);             // crouch: CROSS
    ram_write32(portw::port1 + portw::analog_masks, 0x0080);              // crouch: SQUARE
    ram_write32(portw::port1 + portw::digital_masks + 4, 0x00400000);     // jump: port 2's CROSS
    ram_write32(portw::port1 + portw::digital_masks + 8, 0x0040 | 0x80);  // either button
    reply(0, pressed(cross));
    process(ctx);
    EXPECT_EQ(entry(0, 16).held, 1);
    EXPECT_EQ(entry(0, 17).held, 0);
    EXPECT_EQ(entry(0, 18).held, 1);
    reply(0, pressed(cross, 0x73));
    reply(1, pressed(cross));
    process(ctx);
    EXPECT_EQ(entry(0, 16).held, 0);  // the analog set: SQUARE
    EXPECT_EQ(entry(0, 17).held, 0);  // the analog set's jump is R2
    reply(0, pressed(square));
    process(ctx);
    EXPECT_EQ(entry(0, 16).held, 0);
    EXPECT_EQ(entry(0, 17).held, 1);
    EXPECT_EQ(entry(0, 18).held, 1);
}

TEST(ControllerProcess, AnalogBytesFollowPort1sIdAndItsAxesTheirCalibration) {
    CpuContext* ctx = controller_reset();
    // Calibrations that tell the axes apart: +361 centres on 100.
    for (const portw::AxisCalibration& c : portw::calibration) {
        ram_write32(c.low, 0);
        ram_write32(c.high, 255);
        ram_write32(c.centre, c.axis == 1 ? 100 : 128);
    }
    Reply p1;
    p1.analog = {10, 20, 200, 128};
    Reply p2;
    p2.analog = {1, 2, 3, 4};
    reply(0, p1);
    reply(1, p2);
    for (u32 p = 0; p < 2; p++)
        for (u32 i = 0; i < 8; i++) ram_write8(portw::record(p) + portw::analog_raw + i, u8(0x60 + i));
    process(ctx);  // digital: nothing analog changes on either port
    for (u32 p = 0; p < 2; p++)
        EXPECT_EQ(padt::bytes_at(portw::record(p) + portw::analog_raw, 8),
                  (std::vector<u8>{0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67}));
    ram_write32(portw::idle_count, 3);
    p1.id = 0x73;
    reply(0, p1);
    process(ctx);
    EXPECT_EQ(padt::bytes_at(portw::port1 + portw::analog_raw, 4), (std::vector<u8>{128, 200, 20, 10}));
    // 0; 127 * (200 - 32 - 100) / (255 - 32 - 100) = 70; (127 * -108 + 4064) / 96 = -100; -113.
    EXPECT_EQ(padt::bytes_at(portw::port1 + portw::analog_axes, 4),
              (std::vector<u8>{0, 70, u8(-100), u8(-113)}));
    EXPECT_EQ(padt::bytes_at(portw::port2 + portw::analog_raw, 4), (std::vector<u8>{4, 3, 2, 1}));
    EXPECT_EQ(padt::bytes_at(portw::port2 + portw::analog_axes, 4), (std::vector<u8>{0x64, 0x65, 0x66, 0x67}));
    EXPECT_EQ(ram_read32(portw::idle_count), 0u);  // a stick away from its centre is input
}

TEST(AxisConvert, ConvertsAroundTheDeadZone) {
    struct Case {
        s32 v, low, high, centre, result;
        bool input;
    } cases[] = {
        {128, 0, 255, 128, 0, false},   {0, 0, 255, 128, -127, true},   {255, 0, 255, 128, 127, true},
        {95, 0, 255, 128, -1, true},    {161, 0, 255, 128, 1, true},    {200, 0, 255, 128, 53, true},
        {96, 0, 255, 128, 0, false},    {160, 0, 255, 128, 0, false},   {-1, 0, 255, 128, -127, false},
        {256, 0, 255, 128, 127, false}, {40, 20, 230, 120, -89, true},  {220, 20, 230, 120, 110, true},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = controller_reset();
        ram_write32(portw::idle_count, 7);
        EXPECT_EQ(s32(run(ctx, axis_convert, u32(c.v), u32(c.low), u32(c.high), u32(c.centre))), c.result) << c.v;
        EXPECT_EQ(ram_read32(portw::idle_count), c.input ? 0u : 7u) << c.v;
    }
}

TEST(DemoInput, RecordingAppendsEachChangeOfPort1AndKeepsTheListTerminated) {
    CpuContext* ctx = controller_reset();
    ram_write32(portw::demo_mode, portw::mode_recording);
    ram_write32(portw::demo_list, list);
    ram_write32(portw::demo_next, list);
    ram_write32(portw::update_count, 1000);
    ram_write32(portw::idle_count, 4);
    reply(0, pressed(cross));
    reply(1, pressed(square));
    process(ctx);
    EXPECT_EQ(event_at(list), (Event{1000, 1, 3, 1}));
    EXPECT_EQ(ram_read16(list + 12), 0xffffu);
    ram_write32(portw::update_count, 1001);
    process(ctx);  // no change, no event
    ram_write32(portw::update_count, 1002);
    reply(0, Reply{});
    process(ctx);
    EXPECT_EQ(event_at(list + 8), (Event{1002, 3, 3, 0}));
    EXPECT_EQ(ram_read16(list + 20), 0xffffu);
    EXPECT_EQ(ram_read32(portw::demo_next), list + 16);
    EXPECT_EQ(entry(0, 3), (Entry{0, 1, 0, 1, 2}));
    EXPECT_EQ(entry(1, portw::button::square).held_for, 3u);  // port 2 as in normal input
    EXPECT_EQ(ram_read32(portw::idle_count), 0u);              // port 2's press
}

TEST(DemoInput, AFullRecordingListIsNeverOverrun) {
    CpuContext* ctx = controller_reset();
    u32 end = list + portw::demo_capacity * portw::demo_event_size;  // the terminator's event
    for (u32 a = end - 8; a < end + 32; a++) ram_write8(a, 0xaa);
    ram_write32(portw::demo_mode, portw::mode_recording);
    ram_write32(portw::demo_list, list);
    ram_write32(portw::demo_next, end - 8);  // room for one more event
    for (u32 i = 0; i < 4; i++) {
        reply(0, i % 2 ? Reply{} : pressed(cross));
        process(ctx);
        EXPECT_EQ(entry(0, 3).held, i % 2 ? 0 : 1) << i;  // the entries go on
    }
    EXPECT_EQ(event_at(end - 8), (Event{0, 1, 3, 1}));
    EXPECT_EQ(ram_read32(portw::demo_next), end);
    EXPECT_EQ(ram_read16(end + 4), 0xffffu);
    std::vector<u8> rest = padt::bytes_at(end + 6, 26);
    EXPECT_EQ(rest, std::vector<u8>(26, 0xaa));
    EXPECT_EQ(padt::bytes_at(end, 4), std::vector<u8>(4, 0xaa));
}

TEST(DemoInput, PlaybackDrivesPort1FromTheListInEntryOrder) {
    CpuContext* ctx = controller_reset();
    ram_write32(portw::demo_mode, portw::mode_playback);
    ram_write32(portw::demo_list, list);
    ram_write32(portw::demo_next, list);
    event_put(list + 0, {7, 1, 3, 1});
    event_put(list + 8, {8, 1, 1, 1});  // a lower entry waits for the next processing
    event_put(list + 16, {9, 3, 3, 0});
    event_put(list + 24, {0, 0xffff, 0, 0});
    for (u32 p = 0; p < 2; p++)
        for (u32 i = 0; i < 8; i++) ram_write8(portw::record(p) + portw::analog_raw + i, 0x11);
    reply(0, Reply{0, 0x73});
    reply(1, pressed(cross));
    process(ctx);
    EXPECT_EQ(entry(0, 3), (Entry{1, 1, 1, 0, 0}));
    EXPECT_EQ(entry(0, 1), (Entry{0, 0, 0, 0, 0}));
    EXPECT_EQ(entry(0, 0), (Entry{0, 0, 0, 0, 0}));  // no event: not updated at all
    EXPECT_EQ(ram_read32(portw::replay_stamp), 7u);
    EXPECT_EQ(id_word(0), 0x41u);
    EXPECT_EQ(padt::bytes_at(portw::port1 + portw::analog_raw, 8), std::vector<u8>(8, 0x80));
    EXPECT_EQ(padt::bytes_at(portw::port2 + portw::analog_raw, 8), std::vector<u8>(8, 0x11));
    EXPECT_EQ(entry(1, 3).held, 0);  // port 2's entries are left alone
    process(ctx);
    EXPECT_EQ(entry(0, 1), (Entry{1, 1, 1, 0, 0}));
    EXPECT_EQ(ram_read32(portw::replay_stamp), 8u);
    EXPECT_EQ(ram_read32(portw::run_exit), 0u);
    process(ctx);
    EXPECT_EQ(entry(0, 3), (Entry{0, 1, 0, 1, 1}));
    EXPECT_EQ(ram_read32(portw::run_exit), portw::exit_demo_over);
    EXPECT_EQ(entry(0, 4), (Entry{0, 0, 0, 0, 0}));  // the routine ended after entry 3
}

TEST(DemoInput, PlaybackEndsAtAnEmptyListAndOnAPressOfPort1) {
    CpuContext* ctx = controller_reset();
    ram_write32(portw::demo_mode, portw::mode_playback);
    ram_write32(portw::demo_list, list);
    ram_write32(portw::demo_next, list);
    event_put(list, {0, 0xffff, 0, 0});
    process(ctx);
    EXPECT_EQ(ram_read32(portw::run_exit), portw::exit_demo_over);
    for (u32 k = 0; k < portw::entries; k++) EXPECT_EQ(entry(0, k), (Entry{0, 0, 0, 0, 0})) << k;

    ctx = controller_reset();
    ram_write32(portw::demo_mode, portw::mode_playback);
    ram_write32(portw::demo_next, list);
    event_put(list, {5, 1, 3, 1});
    ram_write8(portw::port1 + portw::analog_raw, 0x11);
    reply(0, pressed(start, 0x73));
    process(ctx);
    EXPECT_EQ(ram_read32(portw::run_exit), portw::exit_demo_interrupted);
    EXPECT_EQ(entry(0, 3), (Entry{0, 0, 0, 0, 0}));
    EXPECT_EQ(entry(0, portw::button::start), (Entry{0, 0, 0, 0, 0}));
    EXPECT_EQ(ram_read8(portw::port1 + portw::analog_raw), 0x11u);
    EXPECT_EQ(id_word(0), 0x73u);
}
