// Disc images made by real tools: ISO 9660 file systems from xorriso, wrapped
// into raw Mode 2 Form 1 sectors by iso-to-cue. Checks the file lookup on
// them, and the wrapped sectors against libcdio's reader and against the
// CD-ROM format's error-detection and Reed-Solomon rules, computed here from
// their definitions.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "devices/disc_image.h"
#include "tests/support/machine.h"

namespace fs = std::filesystem;

namespace {

const std::string iso_to_cue = std::string(CORVANIX_BINARY_DIR) + "/iso-to-cue";

void write_text(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Makes root/ into an ISO with xorriso and wraps it; returns the cue sheet's path.
std::string make_disc(const fs::path& dir) {
    std::string out;
    EXPECT_EQ(run_command("xorriso -as mkisofs -quiet -V DREADFALL -o " + (dir / "disc.iso").string() + " " +
                              (dir / "root").string(),
                          &out),
              0)
        << out;
    EXPECT_EQ(run_command(iso_to_cue + " " + (dir / "disc.iso").string() + " " + (dir / "disc.cue").string(), &out), 0)
        << out;
    return (dir / "disc.cue").string();
}

// A disc with a boot file, a two-level folder and a folder of 120 files, more
// than one directory sector holds.
std::string standard_disc(const std::string& name) {
    fs::path dir = test_temp_dir(name);
    fs::create_directories(dir / "root" / "DATA" / "LEVELS");
    fs::create_directories(dir / "root" / "MANY");
    write_text(dir / "root" / "KZRT_417.26", std::string(5000, 'K'));
    write_text(dir / "root" / "DATA" / "LEVELS" / "LEVEL1.DAT", "level one");
    for (int i = 0; i < 120; i++) write_text(dir / "root" / "MANY" / ("FILE" + std::to_string(i) + ".BIN"), "x");
    return make_disc(dir);
}

std::string read_file_text(u32 lba, u32 size) {
    std::string text;
    u8 data[sector_data_size];
    for (u32 k = 0; k * sector_data_size < size; k++) {
        EXPECT_TRUE(read_disc_sector(lba + k, data));
        text.append(reinterpret_cast<char*>(data), std::min<u32>(sector_data_size, size - k * sector_data_size));
    }
    return text;
}

}  // namespace

TEST(Iso9660, FindsFilesByPathInAnyForm) {
    disc_image_open(standard_disc("iso_lookup"));
    u32 lba = 0, size = 0;
    ASSERT_TRUE(find_disc_file("cdrom:\\KZRT_417.26;1", lba, size));
    EXPECT_EQ(size, 5000u);
    EXPECT_EQ(read_file_text(lba, size), std::string(5000, 'K'));
    u32 lba2 = 0, size2 = 0;
    for (const char* form : {"kzrt_417.26", "\\KZRT_417.26", "cdrom:/kzrt_417.26;1"}) {
        ASSERT_TRUE(find_disc_file(form, lba2, size2)) << form;
        EXPECT_EQ(lba2, lba) << form;
        EXPECT_EQ(size2, size) << form;
    }

    ASSERT_TRUE(find_disc_file("cdrom:\\DATA\\LEVELS\\LEVEL1.DAT;1", lba, size));
    EXPECT_EQ(read_file_text(lba, size), "level one");
    ASSERT_TRUE(find_disc_file("MANY\\FILE119.BIN", lba, size));  // past the folder's first sector
    EXPECT_EQ(size, 1u);

    lba = size = 0xDEAD;
    for (const char* missing : {"cdrom:\\", "cdrom:\\DATA\\NOPE\\LEVEL1.DAT", "LEVEL1.DAT", "DATA\\LEVELS\\LEVEL2.DAT",
                                "DATA\\LEVELS\\LEVEL1.DAT\\X"}) {
        EXPECT_FALSE(find_disc_file(missing, lba, size)) << missing;
        EXPECT_EQ(lba, 0xDEADu);
        EXPECT_EQ(size, 0xDEADu);
    }
}

TEST(Iso9660, ADirectoryIsWalkedNoFurtherThanTheMostADirectoryHolds) {
    // The root directory's record claims 4 GB; records sit in sectors of the
    // track far behind the root's real sectors, one inside the bound and one
    // just past it.
    fs::path dir = fs::path(standard_disc("iso_huge_dir")).parent_path();
    std::ifstream iso_in(dir / "disc.iso", std::ios::binary);
    std::vector<u8> iso((std::istreambuf_iterator<char>(iso_in)), std::istreambuf_iterator<char>());
    u8* pvd = iso.data() + 16 * sector_data_size;
    const u32 root = u32(pvd[158]) | u32(pvd[159]) << 8 | u32(pvd[160]) << 16 | u32(pvd[161]) << 24;
    for (int i = 0; i < 4; i++) pvd[166 + i] = u8(0xFFFFF800u >> (8 * i));
    const u32 bound = iso_directory_max_bytes / sector_data_size;
    iso.resize(size_t(root + bound + 8) * sector_data_size, 0);
    auto put_record = [&](u32 sector, const std::string& name) {
        u8* r = iso.data() + size_t(sector) * sector_data_size;
        r[0] = u8(34 + name.size());
        r[2] = 20;  // extent LBA 20
        r[10] = 7;  // 7 bytes
        r[32] = u8(name.size());
        std::memcpy(r + 33, name.data(), name.size());
    };
    put_record(root + bound - 1, "NEAR.BIN;1");
    put_record(root + bound, "FAR.BIN;1");
    std::ofstream(dir / "disc.iso", std::ios::binary).write(reinterpret_cast<const char*>(iso.data()),
                                                            std::streamsize(iso.size()));
    std::string out;
    ASSERT_EQ(run_command(iso_to_cue + " " + (dir / "disc.iso").string() + " " + (dir / "disc.cue").string(), &out), 0)
        << out;
    disc_image_open((dir / "disc.cue").string());
    u32 lba = 0, size = 0;
    ASSERT_TRUE(find_disc_file("NEAR.BIN", lba, size));
    EXPECT_EQ(lba, 20u);
    EXPECT_EQ(size, 7u);
    EXPECT_FALSE(find_disc_file("FAR.BIN", lba, size));
    EXPECT_TRUE(find_disc_file("KZRT_417.26", lba, size));  // the real records still come first
}

TEST(Iso9660, AnImageThatEndsBeforeTheVolumeDescriptorFindsNothing) {
    fs::path dir = test_temp_dir("iso_short");
    std::ofstream(dir / "t.bin", std::ios::binary) << std::string(raw_sector_size * 4, '\0');
    write_text(dir / "t.cue", "FILE t.bin BINARY\nTRACK 01 AUDIO\n");
    disc_image_open((dir / "t.cue").string());
    u32 lba = 0, size = 0;
    EXPECT_FALSE(find_disc_file("cdrom:\\KZRT_417.26;1", lba, size));
}

TEST(Iso9660DeathTest, AWrappedImageCutShortIsReportedAsTruncated) {
    fs::path dir = fs::path(standard_disc("iso_cut")).parent_path();
    fs::resize_file(dir / "disc.bin", fs::file_size(dir / "disc.bin") - raw_sector_size * 3);
    EXPECT_DEATH(disc_image_open((dir / "disc.cue").string()),
                 "FATAL: The disc image is truncated: .*/disc.bin holds [0-9]+ sectors where its file system needs [0-9]+");
}

namespace {

// The error-detection code's generator, multiplied out from its two factors
// x^16 + x^15 + x^2 + 1 and x^16 + x^2 + x + 1, and used bit by bit.
u32 edc_bitwise(const u8* p, size_t n) {
    u64 a = (1ull << 16) | (1ull << 15) | (1ull << 2) | 1;
    u64 b = (1ull << 16) | (1ull << 2) | (1ull << 1) | 1;
    u64 g = 0;
    for (int i = 0; i <= 16; i++)
        if ((b >> i) & 1) g ^= a << i;
    u32 reflected = 0;  // the low 32 coefficients, bit order reversed
    for (int i = 0; i < 32; i++)
        if ((g >> i) & 1) reflected |= 1u << (31 - i);
    u32 crc = 0;
    for (size_t i = 0; i < n; i++) {
        crc ^= p[i];
        for (int k = 0; k < 8; k++) crc = (crc >> 1) ^ ((crc & 1) ? reflected : 0);
    }
    return crc;
}

u8 gf_mul(u8 a, u8 b) {
    u8 r = 0;
    while (b) {
        if (b & 1) r ^= a;
        a = u8((a << 1) ^ ((a & 0x80) ? 0x1D : 0));
        b >>= 1;
    }
    return r;
}

u8 gf_pow_alpha(int n) {
    u8 r = 1;
    for (int i = 0; i < n; i++) r = gf_mul(r, 2);
    return r;
}

// A code word of bytes c[0..n-1] is valid when sum c[i] = 0 and
// sum alpha^(n-1-i) c[i] = 0 in GF(2^8).
bool codeword_valid(const std::vector<u8>& c) {
    u8 s0 = 0, s1 = 0;
    for (size_t i = 0; i < c.size(); i++) {
        s0 ^= c[i];
        s1 ^= gf_mul(gf_pow_alpha(int(c.size() - 1 - i)), c[i]);
    }
    return s0 == 0 && s1 == 0;
}

// The P and Q code words of a Mode 2 sector (header counted as zero): the
// 2,340 bytes from offset 12 as 1,170 16-bit words in two byte planes.
bool parity_valid(std::vector<u8> s) {
    std::fill(s.begin() + 12, s.begin() + 16, 0);
    auto byte = [&](u32 word, u32 plane) { return s[12 + 2 * word + plane]; };
    for (u32 plane = 0; plane < 2; plane++) {
        for (u32 np = 0; np < 43; np++) {
            std::vector<u8> c;
            for (u32 mp = 0; mp < 26; mp++) c.push_back(byte(43 * mp + np, plane));
            if (!codeword_valid(c)) return false;
        }
        for (u32 nq = 0; nq < 26; nq++) {
            std::vector<u8> c;
            for (u32 mq = 0; mq < 43; mq++) c.push_back(byte((44 * mq + 43 * nq) % 1118, plane));
            c.push_back(byte(1118 + nq, plane));
            c.push_back(byte(1144 + nq, plane));
            if (!codeword_valid(c)) return false;
        }
    }
    return true;
}

}  // namespace

TEST(IsoToCue, WrapsEverySectorAsMode2Form1WithValidCodes) {
    fs::path dir = fs::path(standard_disc("wrap")).parent_path();
    std::ifstream iso_file(dir / "disc.iso", std::ios::binary);
    std::vector<u8> iso((std::istreambuf_iterator<char>(iso_file)), std::istreambuf_iterator<char>());
    std::ifstream bin_file(dir / "disc.bin", std::ios::binary);
    std::vector<u8> bin((std::istreambuf_iterator<char>(bin_file)), std::istreambuf_iterator<char>());
    u32 sectors = u32(iso.size() / sector_data_size);
    ASSERT_EQ(bin.size(), size_t(sectors) * raw_sector_size);

    const u8 sync[12] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
    auto bcd = [](u32 v) { return u8((v / 10) << 4 | (v % 10)); };
    for (u32 lba = 0; lba < sectors; lba++) {
        std::vector<u8> s(bin.begin() + size_t(lba) * raw_sector_size, bin.begin() + size_t(lba + 1) * raw_sector_size);
        ASSERT_TRUE(std::equal(sync, sync + 12, s.begin())) << lba;
        u32 a = lba + 150;
        EXPECT_EQ(s[12], bcd(a / 4500)) << lba;
        EXPECT_EQ(s[13], bcd(a / 75 % 60)) << lba;
        EXPECT_EQ(s[14], bcd(a % 75)) << lba;
        EXPECT_EQ(s[15], 2) << lba;
        EXPECT_TRUE(std::equal(s.begin() + 16, s.begin() + 20, s.begin() + 20)) << lba;
        EXPECT_EQ(s[18] & 0x20, 0) << lba;  // Form 1
        EXPECT_TRUE(std::equal(s.begin() + 24, s.begin() + 2072, iso.begin() + size_t(lba) * sector_data_size)) << lba;
        u32 edc = edc_bitwise(s.data() + 16, 2056);
        EXPECT_EQ(u32(s[2072]) | u32(s[2073]) << 8 | u32(s[2074]) << 16 | u32(s[2075]) << 24, edc) << lba;
        ASSERT_TRUE(parity_valid(s)) << lba;
        if (lba == 16) {
            s[500] ^= 0x01;  // one damaged byte breaks the codes
            EXPECT_FALSE(parity_valid(s));
        }
    }

    std::string out;
    ASSERT_EQ(run_command("cd " + dir.string() + " && cd-info --no-device-info --no-header --cue-file disc.cue", &out),
              0)
        << out;
    EXPECT_NE(out.find("CD-ROM with ISO 9660 filesystem"), std::string::npos) << out;
    EXPECT_NE(out.find("Volume     : DREADFALL"), std::string::npos) << out;
    EXPECT_NE(out.find("XA"), std::string::npos) << out;
}
