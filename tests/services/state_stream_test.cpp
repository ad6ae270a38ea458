#include <gtest/gtest.h>

#include "services/state_stream.h"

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
