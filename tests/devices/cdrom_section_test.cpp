// The drive's 'CDDR' save-state section: its layout, a state taken mid-read
// that replays the same register bytes, and sections from a file that are cut
// short or impossible, which leave the drive as it was.
#include <functional>

#include "runtime/core_section.h"
#include "tests/devices/cdrom_fixture.h"

namespace {

using CdSection = CdTest;

std::vector<u8> section_bytes() {
    StateStream w = state_writer();
    cd_serialize_chunk(w);
    return w.buffer;
}

bool load(std::vector<u8> bytes) {
    StateStream r = state_reader(std::move(bytes));
    cd_serialize_chunk(r);
    return r.ok;
}

void put32(std::vector<u8>& b, size_t at, u32 v) {
    for (int i = 0; i < 4; i++) b[at + i] = u8(v >> (8 * i));
}

// Offsets in a section written with empty FIFOs and an empty queue.
constexpr size_t at_param_length = 7, at_response_length = 11, at_queue_count = 15, at_status = 20,
                 at_data_length = 2396, at_data_pos = 2400, at_history = 2416, empty_section_size = 2432;

}  // namespace

TEST_F(CdSection, Layout) {
    cd_drive.index = 2;
    cd_drive.status = 0x22;
    cd_drive.position = 0x01020304;
    cd_drive.adpcm.s2[1] = -2;
    std::vector<u8> b = section_bytes();
    ASSERT_EQ(b.size(), empty_section_size);
    EXPECT_EQ(std::vector<u8>(b.begin(), b.begin() + 7), (std::vector<u8>{0x52, 0x44, 0x44, 0x43, 2, 0x1F, 0}));
    EXPECT_EQ(b[at_status], 0x22);
    EXPECT_EQ(std::vector<u8>(b.begin() + 30, b.begin() + 34), (std::vector<u8>{4, 3, 2, 1}));
    EXPECT_EQ(std::vector<u8>(b.begin() + 2408, b.begin() + 2416), (std::vector<u8>{0x80, 0, 0x80, 0, 0x80, 0, 0x80, 0}));
    EXPECT_EQ(std::vector<u8>(b.end() - 4, b.end()), (std::vector<u8>{0xFE, 0xFF, 0xFF, 0xFF}));

    // With FIFOs and a queued response the blocks are length-prefixed.
    cd_drive.params[0] = 0x77;
    cd_drive.param_count = 1;
    cd_queue_response(ctx, 3, {0x02, 0x03}, 25000);
    b = section_bytes();
    EXPECT_EQ(b.size(), empty_section_size + 1 + 1 + 4 + 2 + 8);
    EXPECT_EQ(std::vector<u8>(b.begin() + 7, b.begin() + 12), (std::vector<u8>{1, 0, 0, 0, 0x77}));
    // Response FIFO empty, then one entry: level 3, two bytes, due cycle 25,000.
    EXPECT_EQ(std::vector<u8>(b.begin() + 12, b.begin() + 20), (std::vector<u8>{0, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(std::vector<u8>(b.begin() + 20, b.begin() + 35),
              (std::vector<u8>{3, 2, 0, 0, 0, 0x02, 0x03, 0xA8, 0x61, 0, 0, 0, 0, 0, 0}));
}

TEST_F(CdSection, AStateTakenMidReadReplaysTheSameRegisterBytes) {
    record_audio();
    RawImage img("cd_section_read");
    XaEncoder enc;
    std::vector<s16> signal = varied_signal(4032 * 4, 1, 5);
    for (u32 lba = 0; lba < 40; lba++) {
        if (lba % 3 == 0) img.put(lba, data_sector(lba, u8(lba * 5)));
        else img.put(lba, enc.sector(lba, 1, 1, 0, signal.data() + 4032 * (lba % 4)));
    }
    img.open();
    command(0x0D, {0x01, 0x01});
    next_response();
    command(0x0E, {cd_mode_xa_adpcm | cd_mode_xa_filter});
    next_response();
    command(0x02, {0x00, 0x02, 0x00});
    next_response();
    command(0x06);
    next_response();
    next_response();       // sector 0's INT1
    next_response(false);  // sector 3's, after two XA sectors, left shown
    ASSERT_NE(cd_drive.adpcm.s1[0] | cd_drive.adpcm.s2[0], 0);
    reg_write(0, 3, 0x80);
    for (int i = 0; i < 1000; i++) reg_read(0, 2);  // the data FIFO half read
    command(0x01);  // a Getstat queued behind the shown INT1

    StateStream w = state_writer();
    core_section_serialize(w);
    cd_serialize_chunk(w);
    const u64 cycles = ctx->cycles;
    const std::vector<u8> snapshot = w.buffer;
    const size_t audio_before = pushed[0].samples.size();

    // The game's next register reads: responses, the rest of the data, and the sectors after.
    auto script = [&] {
        std::vector<u8> seen;
        for (int i = 0; i < 1048; i++) seen.push_back(reg_read(0, 2));
        ack();
        for (int k = 0; k < 8; k++) {
            Shown s = next_response(true, 5'000'000);
            seen.push_back(s.level);
            seen.insert(seen.end(), s.bytes.begin(), s.bytes.end());
            if (s.level == 1) {
                std::vector<u8> d = dma_sector();
                seen.insert(seen.end(), d.begin(), d.end());
            }
            seen.push_back(reg_read(0, 0));
        }
        return seen;
    };
    const std::vector<u8> first = script();
    const std::vector<s16> audio_first(pushed[0].samples.begin() + audio_before, pushed[0].samples.end());
    ASSERT_GT(audio_first.size(), 0u);

    command(0x0A);  // the drive moves on and is reset
    run_for(3'000'000);
    ctx->cycles = cycles;
    StateStream r = state_reader(snapshot);
    core_section_serialize(r);
    cd_serialize_chunk(r);
    ASSERT_TRUE(r.ok);
    deadline_refresh(ctx);
    pushed[0] = PushedAudio{};
    EXPECT_TRUE(script() == first);
    EXPECT_TRUE(pushed[0].samples == audio_first);  // the XA history came back too
}

TEST_F(CdSection, LoadingStopsEveryVoiceStream) {
    const std::vector<u8> saved = section_bytes();
    cd_drive.drive_clip = VoiceStream{100, 200, 3, {}};
    cd_drive.handed_over = VoiceStream{116, 200, 3, {}};
    cd_drive.beside = VoiceStream{300, 400, 5, {}};
    cd_drive.xa_stop_sector = 200;
    ASSERT_TRUE(load(saved));
    EXPECT_FALSE(cd_drive.drive_clip.active());
    EXPECT_FALSE(cd_drive.handed_over.active());
    EXPECT_FALSE(cd_drive.beside.active());
    EXPECT_EQ(cd_drive.xa_stop_sector, 0u);
}

TEST_F(CdSection, ABadSectionLeavesTheDriveAsItWas) {
    cd_queue_response(ctx, 3, {0x02}, 25000);
    const std::vector<u8> one_queued = section_bytes();
    cd_drive.queue.clear();
    const std::vector<u8> good = section_bytes();

    struct Case {
        const char* name;
        std::function<std::vector<u8>()> make;
    };
    auto patched = [&](size_t at, u32 v) {
        return [=] {
            std::vector<u8> b = good;
            put32(b, at, v);
            return b;
        };
    };
    auto byte = [&](size_t at, u8 v) {
        return [=] {
            std::vector<u8> b = good;
            b[at] = v;
            return b;
        };
    };
    const Case cases[] = {
        {"cut after the status byte", [&] { return std::vector<u8>(good.begin(), good.begin() + at_status + 1); }},
        {"wrong tag", patched(0, 0x43444453)},
        {"17 parameter bytes", patched(at_param_length, 17)},
        {"response FIFO past its 16 bytes", patched(at_response_length, 17)},
        {"a length past the stream's end", patched(at_response_length, 0xFFFFFFF0)},
        {"more responses than the bytes hold", patched(at_queue_count, 0x10000000)},
        {"data FIFO past 2,340 bytes", patched(at_data_length, 2341)},
        {"history outside 16 bits", patched(at_history, 40000)},
        {"register bank 4", byte(4, 4)},
        {"a sixth interrupt enable bit", byte(5, 0x20)},
        {"a sixth interrupt flag bit", byte(6, 0x20)},
        {"busy 2", byte(at_status - 1, 2)},
        {"muted 255", byte(at_status + 4, 0xFF)},
        {"a data position past the data FIFO", patched(at_data_pos, 1)},
        {"a response of nine bytes",
         [&] {
             std::vector<u8> b = one_queued;
             put32(b, 20, 9);
             return b;
         }},
        {"a response of level 7",
         [&] {
             std::vector<u8> b = one_queued;
             b[19] = 7;
             return b;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cd_drive = CdDriveState{};
        cd_drive.status = 0x82;
        cd_drive.position = 777;
        cd_drive.params[0] = 1;
        cd_drive.param_count = 1;
        cd_drive.beside = VoiceStream{300, 400, 5, {}};
        const std::string before = cd_status_line();
        EXPECT_FALSE(load(c.make()));
        EXPECT_EQ(cd_status_line(), before);
        EXPECT_EQ(cd_drive.param_count, 1);
        EXPECT_TRUE(cd_drive.beside.active());
    }
}
