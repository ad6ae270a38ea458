// Finding the known textures in video memory. After every change of VRAM the
// changed area of the right half (x 512-1023, the only area searched) is
// probed for the anchors of the texture records, and each texture whose
// anchor matches is compared whole with VRAM. What is found is kept sorted in
// `placements` and indexed by `placement_grid`; pictures of newly found
// textures are queued for the loader threads.
#pragma once
#include <unordered_map>
#include <vector>

#include "runtime/types.h"

// A found texture: its top-left corner in VRAM (x in 16-bit words) and its
// index in texture_pictures.
struct Placement {
    s32 x, y, picture;
    bool operator==(const Placement&) const = default;
};

struct ChangeRect {
    s32 x0, y0, x1, y1;  // x1 and y1 exclusive
    bool operator==(const ChangeRect&) const = default;
};

// By the anchor's VRAM row, then its column, then pictures wider than three
// words first, then the smaller picture index.
bool placement_less(const Placement& a, const Placement& b);

// Every texture found, sorted by placement_less, no two equal.
extern std::vector<Placement> placements;
// 16 rows of 32 cells of 32 x 32 words over the whole VRAM: the indexes into
// placements of every placement whose rectangle touches the cell, in order.
extern std::vector<s32> placement_grid[16][32];
// The last (at most four) changed rectangles that were not the whole right half.
extern std::vector<ChangeRect> recent_changes;
// What a scan found for the contents of the recent rectangles.
extern std::unordered_map<u64, std::vector<Placement>> search_memo;

// Searches the change (x1, y1 exclusive) in the 1024 x 512 words of VRAM.
void texture_search(const u16* vram, ChangeRect change);

// The probe of one anchor value k at (x, y): every picture listed under k in
// the map whose texture, placed so that its anchor lies at (x, y), lies in
// the right half, overlaps the change and equals VRAM word for word, is
// appended to found.
void texrepl_check_anchor(const std::unordered_multimap<u64, u32>& map, u64 k, s32 x, s32 y, const u16* vram,
                          const ChangeRect& change, std::vector<Placement>& found);

// Forgets every placement, the grid, the recent changes and the memo (for tests).
void texture_search_clear();
