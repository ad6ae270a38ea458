#include "replacements/texture_search.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "replacements/query_cache.h"
#include "replacements/texture_loader.h"
#include "replacements/texture_records.h"
#include "runtime/log.h"

std::vector<Placement> placements;
std::vector<s32> placement_grid[16][32];
std::vector<ChangeRect> recent_changes;
std::unordered_map<u64, std::vector<Placement>> search_memo;

namespace {

constexpr ChangeRect right_half = {512, 0, 1024, 512};
constexpr size_t memo_limit = 256;
constexpr size_t recent_limit = 4;
constexpr u64 fnv_basis = 0xcbf29ce484222325ull;
constexpr u64 fnv_prime = 0x100000001b3ull;

u16 at(const u16* vram, s32 x, s32 y) { return vram[size_t(y) * 1024 + size_t(x)]; }

bool overlaps(const Placement& p, const ChangeRect& r) {
    const TexturePicture& t = texture_pictures[size_t(p.picture)];
    return p.x < r.x1 && r.x0 < p.x + t.width_words && p.y < r.y1 && r.y0 < p.y + t.height;
}

// Whether the picture's texture stands in VRAM at (x, y), inside the right half.
bool stands_at(const TexturePicture& t, s32 x, s32 y, const u16* vram) {
    if (x < 512 || y < 0 || x + t.width_words > 1024 || y + t.height > 512) return false;
    for (s32 r = 0; r < t.height; r++)
        if (std::memcmp(&t.words[size_t(r) * size_t(t.width_words)], vram + size_t(y + r) * 1024 + size_t(x),
                        size_t(t.width_words) * 2) != 0)
            return false;
    return true;
}

u64 content_key(const u16* vram, const ChangeRect& r, bool full) {
    u64 h = fnv_basis;
    for (s32 v : {r.x0, r.y0, r.x1, r.y1}) h = (h ^ u32(v)) * fnv_prime;
    if (full) return h;
    for (const ChangeRect& c : recent_changes)
        for (s32 y = c.y0; y < c.y1; y++)
            for (s32 x = c.x0; x < c.x1; x++) h = (h ^ at(vram, x, y)) * fnv_prime;
    return h;
}

void scan(const u16* vram, const ChangeRect& r, std::vector<Placement>& found) {
    const s32 y_end = std::min(r.y1 + max_height, 512), x_end = std::min(r.x1 + max_width_words, 1024);
    const bool rows = !row_anchors.empty(), columns = !column_anchors.empty();
    for (s32 y = std::max(r.y0 - max_height, 0); y < y_end; y++)
        for (s32 x = std::max(r.x0 - max_width_words, 512); x < x_end; x++) {
            if (rows && x <= 1020) {
                const u64 k = anchor_key(at(vram, x, y), at(vram, x + 1, y), at(vram, x + 2, y), at(vram, x + 3, y));
                if (k && anchor_filter_test(k)) texrepl_check_anchor(row_anchors, k, x, y, vram, r, found);
            }
            if (columns && y <= 508) {
                const u64 k = anchor_key(at(vram, x, y), at(vram, x, y + 1), at(vram, x, y + 2), at(vram, x, y + 3));
                if (k && anchor_filter_test(k)) texrepl_check_anchor(column_anchors, k, x, y, vram, r, found);
            }
        }
}

// A memo entry is taken only while every texture it lists still stands in
// VRAM: the key covers the changed rectangles, but textures reach past them.
bool memo_still_stands(const std::vector<Placement>& list, const u16* vram) {
    for (const Placement& p : list)
        if (!stands_at(texture_pictures[size_t(p.picture)], p.x, p.y, vram)) return false;
    return true;
}

void rebuild_grid() {
    for (auto& row : placement_grid)
        for (std::vector<s32>& cell : row) cell.clear();
    for (size_t i = 0; i < placements.size(); i++) {
        const Placement& p = placements[i];
        const TexturePicture& t = texture_pictures[size_t(p.picture)];
        for (s32 cy = p.y / 32; cy <= (p.y + t.height - 1) / 32; cy++)
            for (s32 cx = p.x / 32; cx <= (p.x + t.width_words - 1) / 32; cx++)
                placement_grid[cy][cx].push_back(s32(i));
    }
}

}  // namespace

bool placement_less(const Placement& a, const Placement& b) {
    const TexturePicture& pa = texture_pictures[size_t(a.picture)];
    const TexturePicture& pb = texture_pictures[size_t(b.picture)];
    const s32 ay = a.y + pa.anchor_y, by = b.y + pb.anchor_y;
    if (ay != by) return ay < by;
    const s32 ax = a.x + pa.anchor_x, bx = b.x + pb.anchor_x;
    if (ax != bx) return ax < bx;
    const bool wide_a = pa.width_words > 3, wide_b = pb.width_words > 3;
    if (wide_a != wide_b) return wide_a;
    return a.picture < b.picture;
}

void texrepl_check_anchor(const std::unordered_multimap<u64, u32>& map, u64 k, s32 x, s32 y, const u16* vram,
                          const ChangeRect& change, std::vector<Placement>& found) {
    auto [from, to] = map.equal_range(k);
    for (auto it = from; it != to; ++it) {
        const TexturePicture& t = texture_pictures[it->second];
        const Placement p{x - t.anchor_x, y - t.anchor_y, s32(it->second)};
        if (p.x < 512 || p.y < 0 || p.x + t.width_words > 1024 || p.y + t.height > 512) continue;
        if (!overlaps(p, change) || !stands_at(t, p.x, p.y, vram)) continue;
        found.push_back(p);
    }
}

void texture_search(const u16* vram, ChangeRect change) {
    const auto start = std::chrono::steady_clock::now();
    const ChangeRect r = {std::max(change.x0, 512), std::max(change.y0, 0), std::min(change.x1, 1024),
                          std::min(change.y1, 512)};
    const bool full = r == right_half;

    // Take out what the change overlaps; the rest keeps its order.
    std::vector<Placement> removed;
    auto kept_end = std::stable_partition(placements.begin(), placements.end(),
                                          [&](const Placement& p) { return !overlaps(p, r); });
    removed.assign(kept_end, placements.end());
    placements.erase(kept_end, placements.end());

    if (std::find(recent_changes.begin(), recent_changes.end(), r) == recent_changes.end()) {
        if (!recent_changes.empty() && (recent_changes.size() >= recent_limit || full)) recent_changes.clear();
        if (!full) recent_changes.push_back(r);
        search_memo.clear();
    }
    if (search_memo.size() > memo_limit) search_memo.clear();

    std::vector<Placement> found;
    const u64 key = content_key(vram, r, full);
    auto memo = full ? search_memo.end() : search_memo.find(key);
    if (memo != search_memo.end() && memo_still_stands(memo->second, vram)) {
        found = memo->second;
    } else {
        scan(vram, r, found);
        std::sort(found.begin(), found.end(), placement_less);
        if (!full) search_memo[key] = found;
    }

    if (found == removed) {
        // The same textures at the same places: placements is as it was, and
        // so is the grid.
        std::vector<Placement> merged;
        merged.reserve(placements.size() + found.size());
        std::merge(placements.begin(), placements.end(), found.begin(), found.end(), std::back_inserter(merged),
                   placement_less);
        placements.swap(merged);
    } else {
        std::vector<s32> pictures;
        pictures.reserve(found.size());
        for (const Placement& p : found) pictures.push_back(p.picture);
        placements.insert(placements.end(), found.begin(), found.end());
        std::sort(placements.begin(), placements.end(), placement_less);
        rebuild_grid();
        texture_loader_queue(pictures);
        texrepl_clear_query_cache();
    }

    if (log_enabled(log_host)) {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        log_line(log_host, "texture replacements: %zu found in VRAM (change %d,%d-%d,%d; %.2f ms)", placements.size(),
                 r.x0, r.y0, r.x1, r.y1, ms);
    }
}

void texture_search_clear() {
    placements.clear();
    for (auto& row : placement_grid)
        for (std::vector<s32>& cell : row) cell.clear();
    recent_changes.clear();
    search_memo.clear();
}
