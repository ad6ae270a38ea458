#include <gtest/gtest.h>

#include <cstring>

#include "runtime/state_stream.h"

TEST(StateStream, FieldsRoundTripAndShortReadsZeroTheFieldAndKeepThePosition) {
    StateStream w = state_writer();
    u32 a = 0x11223344;
    u16 b = 0x5566;
    state_tag(w, state_tag_value("TEST"));
    state_value(w, a);
    state_value(w, b);
    ASSERT_EQ(w.buffer.size(), 10u);
    EXPECT_EQ(w.buffer[0], 'T');  // 'TEST' as a 32-bit value: bytes T S E T
    EXPECT_EQ(w.buffer[1], 'S');

    StateStream r = state_reader(w.buffer);
    u32 ra = 0;
    u16 rb = 0;
    state_tag(r, state_tag_value("TEST"));
    state_value(r, ra);
    state_value(r, rb);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(ra, a);
    EXPECT_EQ(rb, b);

    u32 more = 7;
    state_value(r, more);  // nothing left
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(more, 0u);
    EXPECT_EQ(r.pos, 10u);

    StateStream truncated = state_reader(std::vector<u8>(w.buffer.begin(), w.buffer.begin() + 6));
    state_tag(truncated, state_tag_value("TEST"));
    u32 half = 9;
    state_value(truncated, half);
    EXPECT_FALSE(truncated.ok);
    EXPECT_EQ(half, 0u);
    EXPECT_EQ(truncated.pos, 4u);
    u16 after = 0;
    truncated.ok = 1;
    state_value(truncated, after);  // reading goes on from where it stood
    EXPECT_EQ(after, 0x3344u);
}

TEST(StateStream, AWrongTagClearsOk) {
    StateStream w = state_writer();
    state_tag(w, state_tag_value("CORE"));
    StateStream r = state_reader(w.buffer);
    state_tag(r, state_tag_value("BIOS"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(state_tag_value("CORE"), 0x434F5245u);
}

// A section read through a staging copy is taken over only when it is whole,
// sound, and no section before it in the stream failed.
TEST(StateStream, AStagedSectionIsTakenOverOnlyWhenWholeAndSound) {
    struct Pair {
        u32 a = 0, b = 0;
    };
    auto section = [](u32 a, u32 b) {
        StateStream w = state_writer();
        state_value(w, a);
        state_value(w, b);
        return w.buffer;
    };
    auto load = [](StateStream& s, Pair& live) {
        return state_read_staged<Pair>(
            s,
            [](StateStream& s, Pair& p) {
                state_value(s, p.a);
                state_value(s, p.b);
            },
            [](const Pair& p) { return p.b >= p.a; }, [&](const Pair& p) { live = p; });
    };
    const std::vector<u8> whole = section(3, 5);
    const struct {
        const char* what;
        std::vector<u8> bytes;
        bool stream_failed_before;
        bool taken;
    } cases[] = {
        {"whole and sound", whole, false, true},
        {"cut short", std::vector<u8>(whole.begin(), whole.begin() + 6), false, false},
        {"unsound", section(5, 3), false, false},
        {"after a failed section", whole, true, false},
    };
    for (const auto& c : cases) {
        Pair live{1, 2};
        StateStream r = state_reader(c.bytes);
        r.ok = !c.stream_failed_before;
        const bool sound = load(r, live);
        EXPECT_EQ(sound, c.taken || c.stream_failed_before) << c.what;
        EXPECT_EQ(bool(r.ok), c.taken) << c.what;
        EXPECT_EQ(live.a, c.taken ? 3u : 1u) << c.what;
        EXPECT_EQ(live.b, c.taken ? 5u : 2u) << c.what;
    }
}

TEST(StateStream, ALengthPrefixIsBelievedOnlyWhenTheStreamHoldsItsItems) {
    StateStream w = state_writer();
    u32 n = 3;
    state_count(w, n, 10, 2);
    for (u16 v : {1, 2, 3}) state_value(w, v);
    EXPECT_EQ(w.buffer.size(), 10u);

    const struct {
        u32 stored;
        u64 most;
        bool believed;
        u32 count;  // what the reader may size by
    } cases[] = {
        {3, 10, true, 3},
        {3, 2, false, 2},             // more than the most
        {4, 10, false, 3},            // more items than bytes left: the whole ones that are there
        {0xFFFFFFFF, ~0ull, false, 3},
    };
    for (const auto& c : cases) {
        std::vector<u8> bytes = w.buffer;
        std::memcpy(bytes.data(), &c.stored, 4);
        StateStream r = state_reader(bytes);
        u32 count = 0;
        EXPECT_EQ(state_count(r, count, c.most, 2), c.believed) << c.stored;
        EXPECT_EQ(bool(r.ok), c.believed) << c.stored;
        EXPECT_EQ(count, c.count) << c.stored;
    }

    std::string text = "bytes";
    StateStream ws = state_writer();
    byte_vector_serialize(ws, text);
    ws.buffer[0] = 6;  // one byte more than there is
    StateStream rs = state_reader(ws.buffer);
    std::string back = "kept?";
    byte_vector_serialize(rs, back);
    EXPECT_FALSE(rs.ok);
    EXPECT_TRUE(back.empty());
}

// An empty field (an empty queue or string, whose storage may be a null
// pointer) exchanges nothing, whether the stream has bytes left or not. The
// state stream's tests also run under the undefined-behaviour sanitizer
// (state_stream_ubsan), which refuses a copy through a null pointer even of
// no bytes.
TEST(StateStream, EmptyFieldsExchangeNothing) {
    std::vector<u16> none;
    std::string nothing;
    StateStream w = state_writer();
    state_bytes(w, none.data(), 0);
    byte_vector_serialize(w, nothing);
    ASSERT_EQ(w.buffer, (std::vector<u8>{0, 0, 0, 0}));

    for (const std::vector<u8>& bytes : {std::vector<u8>{0, 0, 0, 0}, std::vector<u8>{0, 0, 0, 0, 9}}) {
        StateStream r = state_reader(bytes);
        byte_vector_serialize(r, nothing);
        state_bytes(r, none.data(), 0);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.pos, 4u);
        EXPECT_TRUE(nothing.empty());
    }
    StateStream drained = state_reader({});
    state_bytes(drained, none.data(), 0);
    EXPECT_TRUE(drained.ok);
}
