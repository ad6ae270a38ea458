// The light-object hook of radial fans: spokes rebuilt from the object's
// radius tables and the sine table around the precisely projected centre,
// points pinned to the screen limits, stored only when the fan's primitives
// end at the primitive pointer.
#include "tests/render/precise_lobj_fixture.h"

#include <vector>

using namespace lobj_fixture;

namespace {

constexpr u32 obj = 0x80100000;
constexpr u32 base_table = 0x80101000;
constexpr u32 step_table = 0x80102000;
constexpr u32 start = 0x800b0000;  // the mode primitive; the fan's polygons from +8

constexpr s32 centre[3] = {1600 * 4096, -250 * 4096, -1200 * 4096};

struct Fan {
    s32 n = 4;
    u32 m = 2;
    u16 angle_step = 1000;
    u8 no_centre = 0;
    s16 start_angle = 100;
    u32 mask = 0xFFFFFFFF;
    std::vector<s32> base;                // n radii
    std::vector<std::vector<s32>> steps;  // m rows of n steps
};

Fan plain_fan(s32 n, u32 m) {
    Fan f;
    f.n = n;
    f.m = m;
    for (s32 p = 0; p < n; p++) f.base.push_back(40 + 7 * p);
    for (u32 j = 0; j < m; j++) {
        f.steps.emplace_back();
        for (s32 p = 0; p < n; p++) f.steps[j].push_back(25 + 3 * s32(j) + p);
    }
    return f;
}

void write_fan(const Fan& f) {
    write_vec3(obj + 24, centre);
    ram_write32(obj + 72, base_table);
    ram_write32(obj + 76, step_table);
    ram_write32(obj + 80, u32(f.n));
    ram_write32(obj + 84, f.m);
    ram_write16(obj + 92, f.angle_step);
    ram_write8(obj + 94, f.no_centre);
    ram_write16(obj + 96, u16(f.start_angle));
    ram_write32(obj + 100, f.mask);
    for (size_t p = 0; p < f.base.size(); p++) ram_write32(base_table + 8 * u32(p), u32(f.base[p]));
    for (size_t j = 0; j < f.steps.size(); j++)
        for (size_t p = 0; p < f.steps[j].size(); p++)
            ram_write32(step_table + 8 * u32(j * f.steps[j].size() + p), u32(f.steps[j][p]));
}

struct Want {
    u32 addr;
    double x, y;
};

// The fan's vertices as the formulas give them, in double precision.
std::vector<Want> fan_vertices(const Fan& f, double xs, const Screen& c) {
    auto spoke = [&](s32 column, s32 angle) {
        const u32 a = u32(angle) & 0xFFF;
        const double s = sine_entry(a), co = cosine_entry(a);
        std::vector<std::pair<double, double>> pts;
        s64 r = f.base[column];
        for (u32 j = 0; j <= f.m; j++) {
            if (j > 0) r += f.steps[j - 1][column];
            const double x = c.x + s * r * 625.0 * xs / (4096.0 * c.depth);
            const double y = c.y - co * r * 400.0 / (4096.0 * c.depth);
            pts.emplace_back(std::clamp(x, -100.0, 612.0), std::clamp(y, -100.0, 340.0));
        }
        return pts;
    };
    std::vector<Want> out;
    auto prev = spoke(f.n - 1, f.start_angle);
    u32 a = start + 8;
    s32 angle = f.start_angle;
    for (s32 p = 0; p < f.n; p++) {
        angle = p == f.n - 1 ? f.start_angle : angle + f.angle_step;
        auto cur = spoke(p, angle);
        if ((f.mask >> (p % 32)) & 1) {
            if (!f.no_centre) {
                out.push_back({a + 8, c.x, c.y});
                out.push_back({a + 16, prev[0].first, prev[0].second});
                out.push_back({a + 24, cur[0].first, cur[0].second});
                a += 28;
            }
            for (u32 j = 0; j < f.m; j++) {
                out.push_back({a + 8, prev[j + 1].first, prev[j + 1].second});
                out.push_back({a + 16, cur[j + 1].first, cur[j + 1].second});
                out.push_back({a + 24, prev[j].first, prev[j].second});
                out.push_back({a + 32, cur[j].first, cur[j].second});
                a += 36;
            }
        }
        prev = cur;
    }
    out.push_back({a, 0, 0});  // the end: where the primitive pointer must stand
    return out;
}

class PreciseLobjFan : public PreciseLobj {
protected:
    // Lays out the fan and the pass's integer primitives, calls the hook and
    // checks every vertex against the formulas; returns the expected vertices.
    std::vector<Want> draw(const Fan& f, float xs, const std::string& what) {
        set_factor(xs);
        write_fan(f);
        std::vector<Want> want = fan_vertices(f, xs, project_fixed(centre, xs));
        const u32 end = want.back().addr;
        want.pop_back();
        fill_prims(start, end - start + 64);
        ram_write32(ctx->r[29] + 240, start | 0x80000000);
        ram_write32(primitive_pointer_word, end | 0x80000000);
        ctx->r[20] = obj;
        render_hooks.precise_lobj_hook_1(ctx);
        const double depth = project_fixed(centre, xs).depth;
        for (const Want& w : want) expect_vertex(w.addr, w.x, w.y, depth, what);
        // Nothing past the end, and the words between the vertices as the pass wrote them.
        for (u32 a = start; a < end + 64; a += 4) {
            if (std::any_of(want.begin(), want.end(), [a](const Want& w) { return w.addr == a; })) continue;
            EXPECT_EQ(ram_read32(a), 0xA5000000u | (a - start)) << what << " +" << (a - start);
        }
        return want;
    }
};

}  // namespace

TEST_F(PreciseLobjFan, SpokesFollowTheFormulasAndTheLastClosesOnTheStartAngle) {
    for (float xs : {1.0f, 0.75f}) {
        const Fan f = plain_fan(4, 2);
        const auto want = draw(f, xs, "four spokes");
        ASSERT_EQ(want.size(), 4u * (3 + 2 * 4));
        // The last spoke's points are those of the spoke the fan began from:
        // its triangle's current point is the first triangle's previous point.
        const u32 last_triangle = start + 8 + 3 * (28 + 72);
        EXPECT_EQ(ram_read32(last_triangle + 24), ram_read32(start + 8 + 16));
        EXPECT_EQ(ram_word_shadow(last_triangle + 24).x, ram_word_shadow(start + 8 + 16).x);
    }
}

TEST_F(PreciseLobjFan, CentreTrianglesAloneOrNothingAtAll) {
    for (float xs : {1.0f, 0.75f}) {
        const auto want = draw(plain_fan(5, 0), xs, "m 0");
        EXPECT_EQ(want.size(), 15u);
    }
    // Without centre triangles and steps nothing is pending; the end check
    // compares start + 8 with the pointer, and either way nothing changes.
    Fan f = plain_fan(5, 0);
    f.no_centre = 1;
    for (u32 end : {start + 8, start + 36}) {
        write_fan(f);
        fill_prims(start, 64);
        ram_write32(ctx->r[29] + 240, start);
        ram_write32(primitive_pointer_word, end);
        ctx->r[20] = obj;
        render_hooks.precise_lobj_hook_1(ctx);
        expect_untouched(start, 64, "no centre");
    }
}

TEST_F(PreciseLobjFan, CountsOutOfRangeAndAMissedEndLeaveTheFanAlone) {
    struct Case {
        const char* what;
        s32 n;
        u32 m;
        s32 end_shift;
    };
    const Case cases[] = {
        {"31 steps", 4, 31, 0},     {"no spokes", 0, 2, 0},          {"negative spokes", -3, 2, 0},
        {"end 4 past", 4, 2, 4},    {"end 36 short", 4, 2, -36},     {"garbled huge count", 0x7FFFFFFF, 2, 0},
        {"4 billion steps", 4, 0xFFFFFFFF, 0},
    };
    for (const Case& c : cases) {
        Fan f = plain_fan(4, 2);
        write_fan(f);
        ram_write32(obj + 80, u32(c.n));
        ram_write32(obj + 84, c.m);
        const u32 end = start + 8 + 4 * (28 + 72);
        fill_prims(start, end - start + 64);
        ram_write32(ctx->r[29] + 240, start);
        ram_write32(primitive_pointer_word, u32(s32(end) + c.end_shift));
        ctx->r[20] = obj;
        render_hooks.precise_lobj_hook_1(ctx);
        expect_untouched(start, end - start + 64, c.what);
    }
}

TEST_F(PreciseLobjFan, FarPointsArePinnedToTheScreenLimits) {
    for (float xs : {1.0f, 0.75f}) {
        Fan f = plain_fan(4, 1);
        f.start_angle = 512;  // sine and cosine both positive: right and up
        f.angle_step = 1024;
        f.steps[0][3] = 100000;  // the last spoke's outer point lies far away
        draw(f, xs, "pinned");
        // The first triangle's previous point is spoke 3's inner point; the
        // first quad's previous outer point is pinned to the corner.
        EXPECT_EQ(ram_read32(start + 8 + 28 + 8), 612u | u32(u16(-100)) << 16);
    }
}

TEST_F(PreciseLobjFan, TheMaskSkipsSpokesByBitPModulo32) {
    for (float xs : {1.0f, 0.75f}) {
        Fan f = plain_fan(36, 1);
        f.angle_step = 114;
        f.mask = ~(1u << 3);
        const auto want = draw(f, xs, "mask");
        // Spokes 3 and 35 write nothing: 34 drawn spokes of 28 + 36 bytes.
        EXPECT_EQ(want.size(), 34u * 7);
    }
}
