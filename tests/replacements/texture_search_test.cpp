#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "devices/gpu.h"
#include "devices/gpu_state.h"
#include "replacements/query_cache_standin.h"
#include "replacements/texture_loader.h"
#include "replacements/texture_records.h"
#include "replacements/texture_search.h"
#include "tests/devices/gpu_test_util.h"
#include "tests/support/texture_file.h"

namespace {

// Texture images of a font file, so that each is kept without a picture.
struct Tex {
    u32 number, colours;
    u16 width, height;
};
constexpr Tex a_tex = {13, 16, 16, 8};    // 4 words x 8 rows
constexpr Tex b_tex = {14, 256, 10, 6};   // 5 words x 6 rows
constexpr Tex c_tex = {15, 16, 4, 6};     // 1 word x 6 rows: a column anchor
constexpr Tex d_tex = {16, 16, 16, 12};   // 4 words x 12 rows
enum { A, B, C, D };

class TextureSearch : public testing::Test {
protected:
    std::vector<std::vector<u16>> words;

    void SetUp() override {
        gpu_test_reset();
        texture_records_clear();
        texture_search_clear();
        texture_loader_reset();
        // Nothing is loaded here: the threads never start and queued pictures stay queued.
        texture_loader.stop = true;
        query_cache_standin_clears = 0;
        TexFileSpec spec;
        for (const Tex& t : {a_tex, b_tex, c_tex, d_tex}) {
            TexImageSpec im;
            im.number = t.number, im.colours = t.colours, im.width = t.width, im.height = t.height;
            im.words = texture_words(texture_row_words(t.colours, t.width) * t.height, t.number * 77);
            words.push_back(im.words);
            spec.images.push_back(im);
        }
        texture_file_records(texture_file_build(spec), "", true);
        ASSERT_EQ(texture_pictures.size(), 4u);
    }
    void TearDown() override {
        texture_loader_reset();
        texture_search_clear();
        texture_records_clear();
    }

    // An upload through GP0 of a picture's words at (x, y).
    void upload(int picture, s32 x, s32 y) { upload_words(words[size_t(picture)], texture_pictures[size_t(picture)].width_words, x, y); }
    void upload_words(const std::vector<u16>& w, s32 width, s32 x, s32 y) {
        const s32 height = s32(w.size()) / width;
        gp0({0xA0000000, xy(x, y), u32(height) << 16 | u32(width)});
        for (size_t i = 0; i < w.size(); i += 2) gp0({u32(w[i]) | (i + 1 < w.size() ? u32(w[i + 1]) << 16 : 0)});
    }
    void search(s32 x0, s32 y0, s32 x1, s32 y1) { texture_search(gpu_vram, {x0, y0, x1, y1}); }
    void search_picture_area(int picture, s32 x, s32 y) {
        const TexturePicture& t = texture_pictures[size_t(picture)];
        search(x, y, x + t.width_words, y + t.height);
    }
    std::vector<s32> grid_cell(s32 x, s32 y) { return placement_grid[y / 32][x / 32]; }
};

TEST_F(TextureSearch, FirstSearchFindsEveryKnownTextureOfTheRightHalf) {
    upload(A, 600, 10);
    upload(B, 700, 300);
    upload(C, 1023, 100);  // the last column
    upload(D, 100, 50);    // left half: never searched
    upload(D, 1022, 400);  // would run past x 1023
    search(512, 0, 1024, 512);
    const std::vector<Placement> want = {{600, 10, A}, {1023, 100, C}, {700, 300, B}};
    EXPECT_EQ(placements, want);
    EXPECT_EQ(grid_cell(600, 10), std::vector<s32>{0});
    EXPECT_EQ(grid_cell(1023, 105), std::vector<s32>{1});
    EXPECT_EQ(grid_cell(704, 305), std::vector<s32>{2});
    EXPECT_TRUE(grid_cell(100, 50).empty());
    EXPECT_EQ(query_cache_standin_clears, 1);
    EXPECT_EQ(texture_loader.load_state, (std::vector<u8>{load_queued, load_queued, load_queued, load_idle}));
    EXPECT_EQ(texture_loader.load_queue, (std::deque<s32>{A, C, B}));
    EXPECT_TRUE(recent_changes.empty());
    EXPECT_TRUE(search_memo.empty());
}

TEST_F(TextureSearch, GridListsAPlacementInEveryCellItTouches) {
    upload(D, 1020, 28);  // columns 1020-1023, rows 28-39: two cells
    upload(B, 636, 60);   // columns 636-640, rows 60-65: two cells
    search(512, 0, 1024, 512);
    ASSERT_EQ(placements.size(), 2u);
    EXPECT_EQ(grid_cell(1020, 31), std::vector<s32>{0});
    EXPECT_EQ(grid_cell(1020, 32), std::vector<s32>{0});
    EXPECT_EQ(grid_cell(639, 60), std::vector<s32>{1});
    EXPECT_EQ(grid_cell(640, 65), std::vector<s32>{1});
    EXPECT_TRUE(grid_cell(1020, 64).empty());
}

TEST_F(TextureSearch, IdenticalRewriteChangesNothing) {
    upload(A, 600, 10);
    upload(B, 604, 10);  // beside it
    search(512, 0, 1024, 512);
    const std::vector<Placement> before = placements;
    const std::vector<s32> cell = grid_cell(600, 10);
    ASSERT_EQ(before.size(), 2u);
    texture_loader.load_queue.clear();
    upload(A, 600, 10);
    search_picture_area(A, 600, 10);
    EXPECT_EQ(placements, before);
    EXPECT_EQ(grid_cell(600, 10), cell);
    EXPECT_EQ(query_cache_standin_clears, 1);
    EXPECT_TRUE(texture_loader.load_queue.empty());
}

TEST_F(TextureSearch, MovedTextureLeavesItsOldPlaceOnlyWhenTheChangeCoversIt) {
    upload(A, 600, 10);
    search(512, 0, 1024, 512);
    // Uploaded elsewhere: the old place is not touched and stays listed.
    upload(A, 800, 200);
    search_picture_area(A, 800, 200);
    EXPECT_EQ(placements, (std::vector<Placement>{{600, 10, A}, {800, 200, A}}));
    EXPECT_EQ(query_cache_standin_clears, 2);

    // One upload over the old place and the new one: only the new one is found.
    std::vector<u16> band(12 * 8, 0);
    for (s32 r = 0; r < 8; r++)
        std::copy_n(&words[A][size_t(r) * 4], 4, &band[size_t(r) * 12 + 8]);
    upload_words(band, 12, 600, 10);  // A now at 608
    search(600, 10, 612, 18);
    EXPECT_EQ(placements, (std::vector<Placement>{{608, 10, A}, {800, 200, A}}));
}

TEST_F(TextureSearch, AnchorAloneIsNotEnough) {
    std::vector<u16> changed = words[A];
    changed.back() ^= 0x0100;
    upload_words(changed, 4, 600, 10);
    upload(C, 700, 10);
    std::vector<u16> c_changed = words[C];
    c_changed.back() ^= 1;  // below its column anchor
    upload_words(c_changed, 1, 710, 10);
    search(512, 0, 1024, 512);
    EXPECT_EQ(placements, (std::vector<Placement>{{700, 10, C}}));
}

TEST_F(TextureSearch, RecentChangesHoldFourRectangles) {
    const ChangeRect rects[] = {{520, 0, 530, 5}, {530, 0, 540, 5}, {540, 0, 550, 5}, {550, 0, 560, 5},
                                {560, 0, 570, 5}};
    for (int i = 0; i < 4; i++) search(rects[i].x0, rects[i].y0, rects[i].x1, rects[i].y1);
    EXPECT_EQ(recent_changes, (std::vector<ChangeRect>{rects[0], rects[1], rects[2], rects[3]}));
    search(rects[1].x0, rects[1].y0, rects[1].x1, rects[1].y1);  // already there: nothing moves
    EXPECT_EQ(recent_changes.size(), 4u);
    search(rects[4].x0, rects[4].y0, rects[4].x1, rects[4].y1);
    EXPECT_EQ(recent_changes, (std::vector<ChangeRect>{rects[4]}));
    // Clamped before they are kept.
    search(400, -5, 530, 3);
    EXPECT_EQ(recent_changes.back(), (ChangeRect{512, 0, 530, 3}));
}

TEST_F(TextureSearch, MemoServesRepeatedContentsButNotTheFullArea) {
    upload(A, 600, 10);
    search(512, 0, 1024, 512);
    // Two contents alternating in one rectangle: the second time each is
    // known from the memo.
    search_picture_area(A, 600, 10);
    const std::vector<u16> zero(32, 0);
    upload_words(zero, 4, 600, 10);
    search_picture_area(A, 600, 10);
    EXPECT_TRUE(placements.empty());
    EXPECT_EQ(search_memo.size(), 2u);
    upload(A, 600, 10);
    search_picture_area(A, 600, 10);
    EXPECT_EQ(placements, (std::vector<Placement>{{600, 10, A}}));
    EXPECT_EQ(search_memo.size(), 2u);

    search(512, 0, 1024, 512);
    EXPECT_TRUE(search_memo.empty());
    EXPECT_TRUE(recent_changes.empty());
    EXPECT_EQ(placements, (std::vector<Placement>{{600, 10, A}}));
}

TEST_F(TextureSearch, ChangeLeftOfTheSearchedHalfDoesNothing) {
    upload(A, 600, 10);
    search(512, 0, 1024, 512);
    const int clears = query_cache_standin_clears;
    upload(A, 100, 10);
    search(100, 10, 104, 18);
    search(0, 0, 512, 512);
    EXPECT_EQ(placements, (std::vector<Placement>{{600, 10, A}}));
    EXPECT_EQ(query_cache_standin_clears, clears);
}

TEST_F(TextureSearch, MemoHitIsCheckedAgainstVideoMemory) {
    // D is 12 rows high; the change covers only its first two. Rows below the
    // change are then overwritten without a search (a single-line upload, or
    // drawing), so the rectangle's contents and the memo's key stay the same.
    upload(D, 600, 10);
    search(512, 0, 1024, 512);
    search(600, 10, 604, 12);
    ASSERT_EQ(search_memo.size(), 1u);
    ASSERT_EQ(placements, (std::vector<Placement>{{600, 10, D}}));
    gpu_vram[size_t(20) * 1024 + 602] ^= 0x4444;
    search(600, 10, 604, 12);
    EXPECT_TRUE(placements.empty());
    ASSERT_EQ(search_memo.size(), 1u);
    EXPECT_TRUE(search_memo.begin()->second.empty());  // the scan's answer replaced it
}

TEST_F(TextureSearch, OrderByAnchorRowColumnWidthAndIndex) {
    // Equal anchors: wider than three words first, then the smaller index.
    auto at = [](s32 x, s32 y, s32 p) {
        const TexturePicture& t = texture_pictures[size_t(p)];
        return Placement{x - t.anchor_x, y - t.anchor_y, p};
    };
    EXPECT_TRUE(placement_less(at(600, 10, A), at(600, 11, A)));
    EXPECT_TRUE(placement_less(at(600, 10, A), at(601, 10, A)));
    EXPECT_TRUE(placement_less(at(600, 10, A), at(600, 10, C)));
    EXPECT_FALSE(placement_less(at(600, 10, C), at(600, 10, A)));
    EXPECT_TRUE(placement_less(at(600, 10, A), at(600, 10, B)));
    EXPECT_FALSE(placement_less(at(600, 10, A), at(600, 10, A)));
}

}  // namespace
