// Every GPU scene recorded on real hardware, replayed through gpu-replay.
//
// Where the console's hardware and this GPU's rules differ on purpose, the
// affected pixels or checks are masked (each with its rule below) and
// everything else must match: exactly, or within one 5-bit step for scenes
// that draw dithered primitives (this GPU does not dither).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/machine.h"

namespace fs = std::filesystem;

namespace {

struct Rect {
    long x, y, w, h;
};

std::vector<std::vector<unsigned>> gp0_packets(const fs::path& commands) {
    std::vector<std::vector<unsigned>> packets;
    std::ifstream in(commands);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream t(line);
        std::string kind;
        if (!(t >> kind) || kind != "GP0") continue;
        std::vector<unsigned> words;
        for (std::string w; t >> w;) words.push_back(unsigned(std::stoul(w, nullptr, 16)));
        packets.push_back(words);
    }
    return packets;
}

long coordinate(unsigned v) { return long(int(v << 21) >> 21); }

// Lines: the hardware rounds an exact half step of a line's minor axis toward
// the start of the line when the line is steeper than 45 degrees; this GPU
// rounds it away from the start, as for flatter lines. Both candidate pixels
// of every such step are masked.
std::vector<Rect> line_half_steps(const fs::path& commands) {
    std::vector<Rect> rects;
    for (const auto& p : gp0_packets(commands)) {
        const unsigned cmd = p[0] >> 24;
        if ((cmd & 0xE8) != 0x40) continue;  // single lines only; no offset is set in the scene
        const bool gouraud = cmd & 0x10;
        const unsigned a = p[1], b = p[gouraud ? 3 : 2];
        const long x0 = coordinate(a & 0x7FF), y0 = coordinate((a >> 16) & 0x7FF);
        const long dx = coordinate(b & 0x7FF) - x0, dy = coordinate((b >> 16) & 0x7FF) - y0;
        const long n = std::max(std::labs(dx), std::labs(dy));
        if (std::labs(dy) <= std::labs(dx) || n % 2) continue;
        for (long k = 0; k <= n; k++) {
            if ((k * std::labs(dx)) % n != n / 2) continue;
            const long sx = dx < 0 ? -n / 2 : n / 2;
            const long x = x0 + (k * dx + sx) / n, y = y0 + (k * dy + (dy < 0 ? -n / 2 : n / 2)) / n;
            rects.push_back({std::min(x, x - (dx < 0 ? -1 : 1)), y, 2, 1});
        }
    }
    return rects;
}

// Rectangles: with the x-flip flag the hardware starts one texel to the right
// of U (U + 1, U, U - 1, ...); this GPU reads U, U - 1, ... Every x-flipped
// textured rectangle is masked.
std::vector<Rect> flipped_sprites(const fs::path& commands) {
    std::vector<Rect> rects;
    bool flip_x = false;
    for (const auto& p : gp0_packets(commands)) {
        const unsigned cmd = p[0] >> 24;
        if (cmd == 0xE1) flip_x = (p[0] >> 12) & 1;
        if (cmd != 0x64 || !flip_x) continue;
        rects.push_back({long(p[1] & 0x3FF), long((p[1] >> 16) & 0x1FF), long(p[3] & 0x3FF), long((p[3] >> 16) & 0x1FF)});
    }
    return rects;
}

// VRAM copies: the hardware copies row by row, so a copy onto a destination
// one row below an overlapping source repeats the source's first row; this
// GPU reads the whole source before writing. Those destinations are masked.
std::vector<Rect> downward_overlapping_copies(const fs::path& commands) {
    std::vector<Rect> rects;
    for (const auto& p : gp0_packets(commands)) {
        if ((p[0] >> 24) != 0x80) continue;
        const long sx = p[1] & 0x3FF, sy = (p[1] >> 16) & 0x1FF, dx = p[2] & 0x3FF, dy = (p[2] >> 16) & 0x1FF;
        const long w = p[3] & 0xFFFF, h = p[3] >> 16;
        if (dy > sy && dy < sy + h && std::labs(dx - sx) < w) rects.push_back({dx, dy, w, h});
    }
    return rects;
}

struct Scene {
    const char* name;
    int tolerance;
    std::vector<Rect> (*mask)(const fs::path&);
    // EXPECT lines (1-based line numbers) masked, with the reason.
    std::set<int> masked_expects;
};

// gp0-e1: this GPU has no GP1(09h) (texture-disable permission): E1h bit 11
// always sets the texture-disable flag, GPUSTAT bit 15 shows that flag, and a
// textured polygon's texture page does not change it.
const Scene scenes[] = {
    {"triangle", 1, nullptr, {}},
    {"quad", 0, nullptr, {}},
    {"rectangles", 0, nullptr, {}},
    {"lines", 1, line_half_steps, {}},
    {"clipping", 0, nullptr, {}},
    {"transparency", 0, nullptr, {}},
    {"texture-flip", 0, flipped_sprites, {}},
    {"vram-to-vram-overlap", 0, downward_overlapping_copies, {}},
    {"mask-bit", 0, nullptr, {}},
    {"gp0-e1", 0, nullptr, {28, 42, 47, 51}},
};

// Copies the scene with its masks: ignore.txt for pixels, EXPECT lines commented out.
fs::path prepare(const Scene& scene, const fs::path& work, size_t& masked_pixels, size_t& expects) {
    const fs::path source = fs::path(CORVANIX_REFDATA_DIR) / "gpu" / scene.name;
    fs::copy(source, work, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ifstream in(source / "commands.txt");
    std::ofstream out(work / "commands.txt", std::ios::trunc);
    std::string line;
    int number = 0;
    expects = 0;
    while (std::getline(in, line)) {
        number++;
        const bool expect = line.rfind("EXPECT", 0) == 0;
        if (expect && scene.masked_expects.count(number)) out << "# masked: ";
        else if (expect) expects++;
        out << line << "\n";
    }
    std::vector<std::vector<char>> mask(512, std::vector<char>(1024, 0));
    masked_pixels = 0;
    if (scene.mask) {
        std::ofstream ignore(work / "ignore.txt");
        for (const Rect& r : scene.mask(source / "commands.txt")) {
            ignore << r.x << " " << r.y << " " << r.w << " " << r.h << "\n";
            for (long y = std::max(0L, r.y); y < std::min(512L, r.y + r.h); y++)
                for (long x = std::max(0L, r.x); x < std::min(1024L, r.x + r.w); x++) mask[y][x] = 1;
        }
        for (const auto& row : mask)
            for (char c : row) masked_pixels += c;
    }
    return work / "commands.txt";
}

}  // namespace

class GpuScene : public testing::TestWithParam<Scene> {};

TEST_P(GpuScene, ReplaysAsTheHardwareDrewIt) {
    const Scene& scene = GetParam();
    const fs::path tool = fs::path(CORVANIX_BINARY_DIR) / "gpu-replay";
    ASSERT_TRUE(fs::exists(tool)) << tool;
    const fs::path work = test_temp_dir(std::string("gpu_scene_") + scene.name);
    size_t masked = 0, expects = 0;
    const fs::path commands = prepare(scene, work, masked, expects);
    const bool picture = fs::exists(work / "expected.png");
    std::string command = tool.string() + " " + commands.string();
    if (picture)
        command += " --expect " + (work / "expected.png").string() + " --tolerance " + std::to_string(scene.tolerance);
    std::string output;
    const int status = run_command(command, &output);
    EXPECT_EQ(status, 0) << output;
    const size_t end = output.find_last_not_of('\n');
    const size_t start = output.rfind('\n', end);
    const std::string last = output.substr(start == std::string::npos ? 0 : start + 1, end - start);
    const size_t want = picture ? 1024 * 512 - masked : expects;
    EXPECT_EQ(last, std::to_string(want) + " passed, 0 failed") << output;
    // A mask never hides more than a small part of the picture.
    EXPECT_LT(masked, size_t(1024 * 512 / 3));
    fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Recorded, GpuScene, testing::ValuesIn(scenes), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
});
