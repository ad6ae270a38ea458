// The area damage table (posting by priority, the signal bit on both lists,
// the clear) and area damage dealt along a chain through each actor's hit
// entry: the fall-off with the console's division, skipped actors, and a walk
// that survives a hit entry freeing its actor.
#include <gtest/gtest.h>

#include <vector>

#include "game/math/area_damage.h"
#include "runtime/test_seam.h"
#include "tests/game/math/math_machine.h"

using namespace math_test;
using namespace kit;

namespace {

constexpr u32 centre = 0x800a1000;
constexpr u32 class_record = 0x800a1100;
constexpr u32 hit_fn = 0x80050000;
constexpr s16 hit_adjust = -8;
constexpr u32 actor_base = 0x80100000;
constexpr u32 actor_at(u32 n) { return actor_base + n * actor_size; }

struct Slot {
    V3 position;
    s32 word, radius, damage, priority;
    bool operator==(const Slot&) const = default;
};

Slot slot_at(u32 i) {
    return {vec3_at(mathw::area_position + 12 * i), word_at(mathw::area_word + 4 * i),
            word_at(mathw::area_radius + 4 * i), word_at(mathw::area_damage + 4 * i),
            word_at(mathw::area_priority + 4 * i)};
}

void post(CpuContext* ctx, const Slot& s) {
    vec3_put(centre, s.position);
    ram_write32(ctx->r[sp] + 16, u32(s.priority));
    run(ctx, area_damage_post_addr, centre, u32(s.word), u32(s.radius), u32(s.damage));
}

Slot record(s32 n, s32 priority) { return {{n, -n, 2 * n}, 100 + n, 1000 + n, 50 + n, priority}; }

// Two actors on the enemy list and one on list 0x800ff5dc, signals cleared.
void lists_lay_out() {
    for (u32 i = 0; i < 3; i++) actor_place(actor_at(i), {0, 0, 0}, 0);
    chain_link({actor_at(0), actor_at(1)});
    chain_link({actor_at(2)});
    ram_write32(mathw::enemy_list, actor_at(0));
    ram_write32(mathw::list_5dc, actor_at(2));
}

u32 signalled() {
    u32 mask = 0;
    for (u32 i = 0; i < 3; i++)
        if (ram_read16(actor_at(i) + actor::signals) & 4) mask |= 1u << i;
    return mask;
}

void signals_clear() {
    for (u32 i = 0; i < 3; i++) ram_write16(actor_at(i) + actor::signals, 0);
}

}  // namespace

TEST(AreaDamagePost, FillsThreeSlotsThenReplacesALowerPriority) {
    CpuContext* ctx = math_machine();
    lists_lay_out();
    ram_write32(mathw::area_count, 0);
    for (s32 n = 0; n < 3; n++) {
        post(ctx, record(n, 256));
        EXPECT_EQ(ram_read32(mathw::area_count), u32(n + 1));
        EXPECT_EQ(slot_at(n), record(n, 256));
        EXPECT_EQ(signalled(), 7u);
        signals_clear();
    }
    // Equal priority: dropped, nobody signalled.
    post(ctx, record(7, 256));
    EXPECT_EQ(ram_read32(mathw::area_count), 3u);
    for (s32 n = 0; n < 3; n++) EXPECT_EQ(slot_at(n), record(n, 256));
    EXPECT_EQ(signalled(), 0u);
    // Higher: slot 0 replaced, both lists signalled.
    post(ctx, record(8, 257));
    EXPECT_EQ(ram_read32(mathw::area_count), 3u);
    EXPECT_EQ(slot_at(0), record(8, 257));
    EXPECT_EQ(slot_at(1), record(1, 256));
    EXPECT_EQ(signalled(), 7u);
}

TEST(AreaDamagePost, TheFirstLowerSlotInOrderNotTheLowest) {
    CpuContext* ctx = math_machine();
    lists_lay_out();
    ram_write32(mathw::area_count, 0);
    post(ctx, record(0, 300));
    post(ctx, record(1, 100));
    post(ctx, record(2, 200));
    post(ctx, record(3, 150));
    EXPECT_EQ(slot_at(0), record(0, 300));
    EXPECT_EQ(slot_at(1), record(3, 150));
    EXPECT_EQ(slot_at(2), record(2, 200));
    post(ctx, record(4, -5));
    EXPECT_EQ(slot_at(1), record(3, 150));  // signed: -5 is lower than all
}

TEST(AreaDamageClear, EmptiesTheTable) {
    CpuContext* ctx = math_machine();
    ram_write32(mathw::area_count, 3);
    Counted r = run_counted(ctx, area_damage_clear_addr);
    EXPECT_EQ(ram_read32(mathw::area_count), 0u);
    EXPECT_EQ(r.charged, 3u);
}

TEST(ObjectsSignalAreaDamage, SkipsActorsPendingRemovalWithItsCharges) {
    CpuContext* ctx = math_machine();
    struct Case {
        std::vector<u16> flags;
        u32 cost;
    };
    const Case cases[] = {
        {{}, 4},
        {{0}, 4 + 9 + 4},
        {{0x40}, 4 + 9},
        {{0, 0x40, 0x10}, 4 + 27 + 8},
    };
    for (const Case& c : cases) {
        std::vector<u32> chain;
        for (size_t i = 0; i < c.flags.size(); i++) {
            actor_place(actor_at(u32(i)), {0, 0, 0}, c.flags[i]);
            ram_write16(actor_at(u32(i)) + actor::signals, 0x1001);
            chain.push_back(actor_at(u32(i)));
        }
        for (size_t i = 0; i < chain.size(); i++)
            ram_write32(chain[i] + actor::next, i + 1 < chain.size() ? chain[i + 1] : 0);
        Counted r = run_counted(ctx, objects_signal_area_damage_addr, chain.empty() ? 0 : chain[0]);
        EXPECT_EQ(r.charged, c.cost);
        for (size_t i = 0; i < chain.size(); i++)
            EXPECT_EQ(ram_read16(chain[i] + actor::signals), (c.flags[i] & 0x40) ? 0x1001 : 0x1005);
    }
}

namespace {

struct Hit {
    u32 a0, a1, a2, a3;
    bool operator==(const Hit&) const = default;
};

std::vector<Hit> hits;

void hit_entry_lay_out(u32 actor_addr) {
    ram_write32(actor_addr + kit::object_class_record, class_record);
}

std::vector<Hit> chain_damage(CpuContext* ctx, s32 damage, u32 fourth, V3 at, s32 radius, u32 first, u32 left_out) {
    hits.clear();
    vec3_put(centre, at);
    ram_write32(ctx->r[sp] + 16, first);
    ram_write32(ctx->r[sp] + 20, left_out);
    run(ctx, area_damage_chain_addr, u32(damage), fourth, centre, u32(radius));
    return hits;
}

CpuContext* chain_machine() {
    CpuContext* ctx = math_machine();
    ram_write16(class_record + 48, u16(hit_adjust));
    ram_write32(class_record + 52, hit_fn);
    seam_replace(hit_fn, [](CpuContext* c) {
        hits.push_back({c->r[a0], c->r[a1], c->r[a2], c->r[a3]});
        EXPECT_GT(c->r[ra], area_damage_chain_addr);
        EXPECT_LT(c->r[ra], objects_signal_area_damage_addr);
    });
    return ctx;
}

Hit hit_of(u32 actor_addr, s32 amount, u32 fourth) {
    return {actor_addr + u32(s32(hit_adjust)), u32(amount), mathw::area_damage_source, fourth};
}

}  // namespace

TEST(AreaDamageChain, FallsOffWithDistance) {
    CpuContext* ctx = chain_machine();
    // Whole-unit distances 0, 30, 60, 100 and 150 from the centre.
    const s32 distances[] = {0, 30, 60, 100, 150};
    for (u32 i = 0; i < 5; i++) {
        actor_place(actor_at(i), {units(1000 + distances[i]), units(50), 0}, 0);
        hit_entry_lay_out(actor_at(i));
    }
    chain_link({actor_at(0), actor_at(1), actor_at(2), actor_at(3), actor_at(4)});
    std::vector<Hit> got = chain_damage(ctx, 40, 0x77, {units(1000), units(50), 0}, 100, actor_at(0), 0);
    EXPECT_EQ(got, (std::vector<Hit>{hit_of(actor_at(0), 40, 0x77), hit_of(actor_at(1), 40 - 30 * 40 / 100, 0x77),
                                     hit_of(actor_at(2), 40 - 60 * 40 / 100, 0x77)}));
    // Radius 0: the quotient of a non-negative product is -1, so every actor
    // is hit with one more than the damage; one left out, one pending removal.
    ram_write16(actor_at(3) + actor::flags, 0x40);
    got = chain_damage(ctx, 40, 0, {units(1000), units(50), 0}, 0, actor_at(0), actor_at(1));
    EXPECT_EQ(got, (std::vector<Hit>{hit_of(actor_at(0), 41, 0), hit_of(actor_at(2), 41, 0), hit_of(actor_at(4), 41, 0)}));
}

TEST(AreaDamageChain, TheProductWrapsBeforeTheDivision) {
    CpuContext* ctx = chain_machine();
    actor_place(actor_at(0), {units(100), 0, 0}, 0);
    hit_entry_lay_out(actor_at(0));
    chain_link({actor_at(0)});
    const s32 damage = 30000000;  // 100 x 30,000,000 wraps to a negative word
    s32 product = s32(u32(100) * u32(damage));
    ASSERT_LT(product, 0);
    std::vector<Hit> got = chain_damage(ctx, damage, 0, {0, 0, 0}, 1000, actor_at(0), 0);
    EXPECT_EQ(got, (std::vector<Hit>{hit_of(actor_at(0), damage - product / 1000, 0)}));
}

TEST(AreaDamageChain, TheNextLinkIsReadBeforeTheHit) {
    CpuContext* ctx = chain_machine();
    for (u32 i = 0; i < 3; i++) {
        actor_place(actor_at(i), {0, 0, 0}, 0);
        hit_entry_lay_out(actor_at(i));
    }
    chain_link({actor_at(0), actor_at(1), actor_at(2)});
    // The hit entry frees its actor: the record is overwritten.
    seam_replace(hit_fn, [](CpuContext* c) {
        u32 victim = c->r[a0] - u32(s32(hit_adjust));
        hits.push_back({c->r[a0], c->r[a1], c->r[a2], c->r[a3]});
        for (u32 i = 0; i < actor_size; i += 4) ram_write32(victim + i, 0xdddddddd);
    });
    std::vector<Hit> got = chain_damage(ctx, 5, 1, {0, 0, 0}, 10, actor_at(0), 0);
    EXPECT_EQ(got, (std::vector<Hit>{hit_of(actor_at(0), 5, 1), hit_of(actor_at(1), 5, 1), hit_of(actor_at(2), 5, 1)}));
}
