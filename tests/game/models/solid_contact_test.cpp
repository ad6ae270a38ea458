// A solid object under the player: its stood-on mark, and its contact amount
// as healing or as a hit through the player's class.
#include <gtest/gtest.h>

#include <vector>

#include "game/models/force_push.h"
#include "game/models/solid_contact.h"
#include "game/player/player_contact.h"
#include "runtime/test_seam.h"
#include "tests/game/object_core/object_machine.h"
#include "tests/game/startup/startup_machine.h"

using namespace object_test;

TEST(SolidContact, MarkStoodOnRestartsTheCounter) {
    CpuContext* ctx = object_machine();
    const u32 o = block(1);
    ram_write32(o + solid::stood_on, 0);
    ram_write32(o + solid::stood_count, 77);
    EXPECT_EQ(run(ctx, object_mark_stood_on_addr, o, block(0)), 1u);
    EXPECT_EQ(ram_read32(o + solid::stood_on), 1u);
    EXPECT_EQ(ram_read32(o + solid::stood_count), 0u);
}

TEST(SolidContact, AmountHealsHitsOrDoesNothing) {
    struct Case {
        s16 amount;
        std::vector<u32> healed;
        std::vector<actors::EntryCall> hits;
    };
    const u32 player = block(0), solid_object = block(1);
    const Case cases[] = {
        {0, {}, {}},
        {-5, {5}, {}},
        {5, {}, {{class_b, 6, player + 8, 5}}},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = object_machine();
        actors::EntryLog log;
        actors::class_record_put(class_b, log, 8);
        std::vector<u32> healed;
        actors::class_entry_also(class_b, 6, log, [](CpuContext* x) {
            EXPECT_EQ(x->r[kit::a2], solid::hit_source);
            EXPECT_EQ(x->r[kit::a3], 0u);
        });
        seam_replace(player_voice_line_addr, [&healed, player](CpuContext* x) {
            EXPECT_EQ(x->r[kit::a0], player);
            healed.push_back(x->r[kit::a1]);
        });
        actors::actor_put(player, class_b);
        actors::list_put(force_field::player_list, {player});
        ram_write16(solid_object + solid::contact_amount, u16(c.amount));
        run(ctx, object_contact_apply_addr, solid_object);
        EXPECT_EQ(healed, c.healed) << c.amount;
        EXPECT_EQ(log.of(6), c.hits) << c.amount;
    }
}
