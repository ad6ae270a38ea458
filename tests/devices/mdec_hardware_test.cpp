// The MDEC against what a real console produced for the shared cases: the
// 4-bit and 8-bit block dumps, the whole 15-bit frame and the status word after
// every step of the word-by-word log.
//
// Where the console and this MDEC's rules differ the rules hold, and the
// comparisons allow exactly those differences:
// - the console's inverse transform rounds differently: its values differ by
//   up to 2 in 8 bits (one step of a 4-bit or 5-bit output);
// - it rounds 8-bit channels to nearest when it packs 15-bit pixels, where
//   this MDEC drops the low three bits;
// - it decodes while words arrive, with a 32-word input FIFO, and keeps busy
//   until its output is read; here a command runs whole on its last word;
// - read through the data register, its colour output comes block by block
//   (Y1, Y2, Y3, Y4, 8 x 8 each); this MDEC's queue is in pixel-row order.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "devices/mdec.h"
#include "devices/mdec_state.h"
#include "replacements/png_io.h"
#include "tests/support/machine.h"

namespace {

const std::string refdata = std::string(CORVANIX_REFDATA_DIR) + "/mdec/";
const std::string tool = std::string(CORVANIX_BINARY_DIR) + "/mdec-decode";

std::vector<u8> read_bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    EXPECT_TRUE(f) << path;
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The hex dump lines ("  1c: 41 34 33 11") of a console log.
std::vector<u8> log_dump(const std::string& path) {
    std::ifstream f(path);
    std::vector<u8> out;
    const std::regex line(R"(^\s+[0-9a-f]+:((?: [0-9a-f]{2})+)\s*$)");
    std::string text;
    std::smatch m;
    while (std::getline(f, text)) {
        if (!std::regex_match(text, m, line)) continue;
        std::istringstream bytes(m[1].str());
        unsigned v;
        while (bytes >> std::hex >> v) out.push_back(u8(v));
    }
    return out;
}

std::string decode_command(const std::string& depth, const std::string& stream, const std::string& out_option,
                           const std::string& out, const std::string& expect = "") {
    std::string cmd = tool + " --quant " + refdata + "quant.bin --idct " + refdata + "idct.bin --depth " + depth +
                      " " + refdata + stream + " " + out_option + " " + out;
    if (!expect.empty()) cmd += " --expect " + expect;
    return cmd;
}

// The last line of the tool's report, as passed and failed counts.
bool summary(const std::string& output, size_t& passed, size_t& failed) {
    std::smatch m;
    const std::regex last(R"((?:^|\n)(\d+) passed, (\d+) failed\n$)");
    if (!std::regex_search(output, m, last)) return false;
    passed = std::stoul(m[1].str());
    failed = std::stoul(m[2].str());
    return true;
}

TEST(MdecHardware, BlockDumpsInFourAndEightBits) {
    const std::string dir = test_temp_dir("mdec_blocks");
    const struct {
        const char* depth;
        const char* log;
        int bits;
    } cases[] = {{"4", "4bit_psx.log", 4}, {"8", "8bit_psx.log", 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        const std::vector<u8> console = log_dump(refdata + c.log);
        ASSERT_EQ(console.size(), size_t(c.bits * 8));  // one 8 x 8 block
        const std::string expect = dir + "/" + c.depth + ".expect";
        std::ofstream(expect, std::ios::binary).write(reinterpret_cast<const char*>(console.data()), console.size());

        const std::string raw = dir + "/" + c.depth + ".raw";
        std::string output;
        const int status = run_command(decode_command(c.depth, "4bit_heart.mdec", "--raw", raw, expect), &output);
        const std::vector<u8> ours = read_bytes(raw);
        ASSERT_EQ(ours.size(), console.size()) << output;

        size_t differing = 0;
        for (size_t i = 0; i < ours.size(); i++) {
            differing += ours[i] != console[i];
            if (c.bits == 8) {
                EXPECT_NEAR(ours[i], console[i], 2) << "byte " << i;
            } else {
                EXPECT_NEAR(ours[i] & 15, console[i] & 15, 1) << "pixel " << 2 * i;
                EXPECT_NEAR(ours[i] >> 4, console[i] >> 4, 1) << "pixel " << 2 * i + 1;
            }
        }
        // The tool compares byte for byte and says so on its last line.
        size_t passed = 0, failed = 0;
        ASSERT_TRUE(summary(output, passed, failed)) << output;
        EXPECT_EQ(passed + failed, console.size());
        EXPECT_EQ(failed, differing);
        EXPECT_EQ(status, differing ? 1 : 0);
    }
}

TEST(MdecHardware, WholeFrameInVideoMemory) {
    const std::string png = test_temp_dir("mdec_frame") + "/frame.png";
    std::string output;
    run_command(decode_command("15", "frame_sunset.mdec", "--png", png, refdata + "frame_vram-15bit.png"), &output);
    int w = 0, h = 0, cw = 0, ch = 0;
    std::vector<u8> ours, console;
    ASSERT_TRUE(png_read_rgb(png, w, h, ours)) << output;
    ASSERT_TRUE(png_read_rgb(refdata + "frame_vram-15bit.png", cw, ch, console));
    ASSERT_EQ(w, 1024);
    ASSERT_EQ(h, 512);
    ASSERT_EQ(cw, 1024);
    ASSERT_EQ(ch, 512);

    size_t far = 0, differing = 0;
    for (int y = 0; y < 512; y++)
        for (int x = 0; x < 1024; x++) {
            const size_t p = 3 * (size_t(y) * 1024 + x);
            bool same = true;
            for (int k = 0; k < 3; k++) {
                EXPECT_EQ(ours[p + k] & 7, 0);  // 5-bit channels widened by << 3
                const int step = (ours[p + k] >> 3) - (console[p + k] >> 3);
                same &= step == 0;
                if (x >= 320 || y >= 240 ? step != 0 : step < -1 || step > 1) far++;
            }
            differing += !same;
        }
    EXPECT_EQ(far, 0u) << "channels beyond one 5-bit step, or drawn outside the picture";
    size_t passed = 0, failed = 0;
    ASSERT_TRUE(summary(output, passed, failed)) << output;
    EXPECT_EQ(passed + failed, 1024u * 512u);
    EXPECT_EQ(failed, differing);
}

TEST(MdecHardware, FrameInTwentyFourBits) {
    // No console recording of 24-bit output exists here: its bytes, cut to 5
    // bits, must show the console's 15-bit picture, and the tool's picture
    // must hold those bytes as halfwords, 24 to a macroblock row.
    const std::string dir = test_temp_dir("mdec_frame24");
    ASSERT_EQ(run_command(decode_command("24", "frame_sunset.mdec", "--raw", dir + "/frame.raw")), 0);
    ASSERT_EQ(run_command(decode_command("24", "frame_sunset.mdec", "--png", dir + "/frame.png")), 0);
    const std::vector<u8> raw = read_bytes(dir + "/frame.raw");
    ASSERT_EQ(raw.size(), 300u * 768u);
    int w = 0, h = 0;
    std::vector<u8> picture, console;
    ASSERT_TRUE(png_read_rgb(dir + "/frame.png", w, h, picture));
    ASSERT_TRUE(png_read_rgb(refdata + "frame_vram-15bit.png", w, h, console));

    size_t far = 0;
    for (size_t mb = 0; mb < 300; mb++) {
        const size_t column = mb / 15, mb_row = mb % 15;
        for (size_t p = 0; p < 256; p++) {
            const size_t x = column * 16 + p % 16, y = mb_row * 16 + p / 16;
            for (int k = 0; k < 3; k++) {
                const int step = (raw[mb * 768 + 3 * p + k] >> 3) - (console[3 * (y * 1024 + x) + k] >> 3);
                far += step < -1 || step > 1;
            }
        }
        for (size_t i = 0; i < 384; i++) {  // the macroblock's halfwords in the tool's picture
            const size_t x = column * 24 + i % 24, y = mb_row * 16 + i / 24;
            const u16 half = u16(raw[mb * 768 + 2 * i] | raw[mb * 768 + 2 * i + 1] << 8);
            const u8* px = &picture[3 * (y * 1024 + x)];
            const u32 got = u32(px[0]) | u32(px[1]) << 8 | u32(px[2]) << 16;
            const u32 want = u32(half & 31) << 3 | u32((half >> 5) & 31) << 11 | u32((half >> 10) & 31) << 19;
            EXPECT_EQ(got, want)
                << "macroblock " << mb << " halfword " << i;
        }
    }
    EXPECT_EQ(far, 0u);
}

TEST(MdecHardware, ToolRefusesBadCommandLines) {
    const std::string dir = test_temp_dir("mdec_tool");
    const std::string tables = " --quant " + refdata + "quant.bin --idct " + refdata + "idct.bin ";
    const std::string stream = " " + refdata + "4bit_heart.mdec ";
    const struct {
        std::string args;
        const char* says;
    } cases[] = {
        {tables + "--depth 16" + stream + "--raw " + dir + "/o", "--depth must be 4, 8, 15 or 24"},
        {tables + "--depth 8" + stream, "usage: mdec-decode"},  // no output
        {tables + "--depth 8" + stream + "--raw " + dir + "/o --png " + dir + "/p", "usage"},
        {tables + "--depth 8" + stream + "--png " + dir + "/p", "--png needs --depth 15 or 24"},
        {tables + "--depth 8 " + dir + "/missing --raw " + dir + "/o", "cannot read"},
        {" --quant " + refdata + "4bit_psx.log --idct " + refdata + "idct.bin --depth 8" + stream + "--raw " + dir +
             "/o",
         "must be 128 bytes"},
        {tables + "--depth 8" + stream + "--raw " + dir + "/o --expect " + dir + "/missing", "cannot read"},
        {tables + "--depth 8" + stream + "--raw " + dir + "/o --bogus", "unknown option --bogus"},
    };
    for (const auto& c : cases) {
        std::string output;
        EXPECT_EQ(run_command(tool + c.args, &output), 2) << c.args;
        EXPECT_NE(output.find(c.says), std::string::npos) << c.args << "\n" << output;
    }
}

// One step of the word-by-word log.
struct Step {
    char op;  // 'S' status read, 'W' data write, 'R' data read
    u32 value;
};

std::vector<Step> log_steps(const std::string& path) {
    std::ifstream f(path);
    std::vector<Step> steps;
    const std::regex status(R"(^==== MDEC_STATUS: 0x([0-9a-f]{8}),)");
    const std::regex write(R"(^MDEC_DATA <- 0x([0-9a-f]{8}))");
    const std::regex read(R"(^MDEC_DATA -> 0x([0-9a-f]{8}))");
    std::string text;
    std::smatch m;
    while (std::getline(f, text)) {
        char op = std::regex_search(text, m, status) ? 'S'
                  : std::regex_search(text, m, write) ? 'W'
                  : std::regex_search(text, m, read)  ? 'R'
                                                      : 0;
        if (op) steps.push_back({op, u32(std::stoul(m[1].str(), nullptr, 16))});
    }
    return steps;
}

void send_tables() {
    const std::vector<u8> quant = read_bytes(refdata + "quant.bin");
    const std::vector<u8> idct = read_bytes(refdata + "idct.bin");
    ASSERT_EQ(quant.size(), 128u);
    ASSERT_EQ(idct.size(), 128u);
    auto word = [](const std::vector<u8>& b, size_t i) {
        return u32(b[4 * i]) | u32(b[4 * i + 1]) << 8 | u32(b[4 * i + 2]) << 16 | u32(b[4 * i + 3]) << 24;
    };
    mdec_write(1, 0x80000000);
    mdec_write(0, 0x40000001);
    for (size_t i = 0; i < 32; i++) mdec_write(0, word(quant, i));
    mdec_write(0, 0x60000000);
    for (size_t i = 0; i < 32; i++) mdec_write(0, word(idct, i));
    mdec_write(1, 0x60000000);
}

TEST(MdecHardware, StatusAfterEveryStepOfTheWordByWordLog) {
    test_machine_reset();
    mdec = MdecState{};
    const std::vector<Step> steps = log_steps(refdata + "step-by-step-log_psx.log");
    ASSERT_EQ(steps.size(), 777u + 256u + 512u);
    send_tables();
    mdec_write(0, 0x38000100);  // 15-bit, 256 words: the log's 1,024 bytes

    // Bits that the console and these rules agree on: the command word's
    // depth, signed and bit-15 fields, the zero bits and the parameter counter.
    constexpr u32 same_bits = 0x07F8FFFF;
    size_t writes = 0, statuses = 0;
    for (size_t i = 0; i < steps.size(); i++) {
        const Step& s = steps[i];
        if (s.op == 'W') {
            mdec_write(0, s.value);
            writes++;
        } else if (s.op == 'R') {
            mdec_read(0);
        } else {
            statuses++;
            const u32 ours = mdec_read(1);
            EXPECT_EQ(ours & same_bits, s.value & same_bits) << "step " << i << std::hex << " ours " << ours
                                                             << " console " << s.value;
            if (writes < 256) {
                // Collecting parameters: busy on both.
                EXPECT_TRUE(ours & s.value & (1u << 29)) << "step " << i;
                EXPECT_TRUE(ours & (1u << 31)) << "step " << i;  // nothing before the last word
            } else {
                EXPECT_EQ(ours & 0xB8000000, 0x08000000u) << "step " << i << std::hex << " " << ours;
            }
        }
    }
    EXPECT_EQ(writes, 256u);
    EXPECT_EQ(statuses, 777u);
}

TEST(MdecHardware, WordByWordLogPixels) {
    test_machine_reset();
    mdec = MdecState{};
    send_tables();
    const std::vector<u8> stream = read_bytes(refdata + "step-by-step-log_symbols.mdec");
    ASSERT_EQ(stream.size(), 1024u);
    mdec_write(0, 0x38000100);
    for (size_t i = 0; i < 256; i++)
        mdec_dma_write(u32(stream[4 * i]) | u32(stream[4 * i + 1]) << 8 | u32(stream[4 * i + 2]) << 16 |
                       u32(stream[4 * i + 3]) << 24);
    std::vector<u16> ours;
    while (mdec_output_ready()) {
        const u32 w = mdec_read_output();
        ours.push_back(u16(w));
        ours.push_back(u16(w >> 16));
    }
    ASSERT_EQ(ours.size(), 4u * 256u);  // four macroblocks

    std::vector<u16> console;
    for (const Step& s : log_steps(refdata + "step-by-step-log_psx.log"))
        if (s.op == 'R') {
            console.push_back(u16(s.value));
            console.push_back(u16(s.value >> 16));
        }
    ASSERT_EQ(console.size(), ours.size());
    for (size_t mb = 0; mb < 4; mb++)
        for (int p = 0; p < 256; p++) {
            // The console's register order: block (row >> 3) x 2 + (col >> 3), then row and column in it.
            const int row = p / 16, col = p % 16;
            const size_t at = mb * 256 + ((row >> 3) * 2 + (col >> 3)) * 64 + (row & 7) * 8 + (col & 7);
            const u16 a = ours[mb * 256 + p], b = console[at];
            EXPECT_EQ(a & 0x8000, b & 0x8000);
            for (int shift = 0; shift < 15; shift += 5)
                EXPECT_NEAR((a >> shift) & 31, (b >> shift) & 31, 1)
                    << "macroblock " << mb << " pixel " << p << " channel " << shift / 5;
        }
}

}  // namespace
