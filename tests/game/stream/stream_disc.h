// Discs for the file search and the voice clips: a tree of folders and files
// that xorriso makes into an ISO 9660 image (its level 4, so that
// identifiers run past 8.3), an optional change to the image's bytes before
// iso-to-cue wraps it, and the voice file's sectors replaced by interleaved
// XA-ADPCM sectors (file 1, channels 0-15) in the raw image. iso-info lists
// where each file lies.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "devices/disc_image.h"
#include "tests/support/cd_sectors.h"
#include "tests/support/machine.h"
#include "tests/support/test_disc.h"

namespace cd_test {

struct DiscFile {
    u32 lsn = 0, size = 0;
};

struct StreamDisc {
    std::string cue;
    std::map<std::string, DiscFile> files;  // by path from the root, "/" between names
    std::map<std::string, std::vector<u8>> contents;
    std::vector<std::vector<u8>> voice;  // the voice file's raw sectors, when it has one
};

struct StreamDiscSpec {
    std::map<std::string, std::vector<u8>> files;  // path -> bytes
    std::vector<std::string> folders;              // empty folders
    std::string voice_path;                        // the file to fill with XA sectors, or ""
    std::function<void(std::vector<u8>& iso, const std::map<std::string, DiscFile>& files)> patch;
};

inline std::map<std::string, DiscFile> iso_listing(const std::string& iso) {
    std::string out;
    EXPECT_EQ(run_command("iso-info --no-header -l -i " + iso, &out), 0) << out;
    std::map<std::string, DiscFile> files;
    std::istringstream lines(out);
    std::string line, folder = "";
    const std::regex dir_line(R"(^(/.*):$)");
    const std::regex entry(R"(^\s*-\S+\s.*\[LSN\s+(\d+)\]\s+(\d+) .*\d\d:\d\d:\d\d  (\S+)$)");
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, m, dir_line)) {
            folder = m[1];
            if (!folder.empty() && folder.back() == '/') folder.pop_back();
            if (!folder.empty() && folder[0] == '/') folder.erase(0, 1);
            continue;
        }
        if (std::regex_search(line, m, entry)) {
            std::string name = m[3];
            files[folder.empty() ? name : folder + "/" + name] = {u32(std::stoul(m[1])), u32(std::stoul(m[2]))};
        }
    }
    return files;
}

inline StreamDisc stream_disc_make(const std::string& name, const StreamDiscSpec& spec) {
    namespace fs = std::filesystem;
    StreamDisc d;
    const fs::path dir = test_temp_dir(name);
    fs::remove_all(dir / "root");
    fs::create_directories(dir / "root");
    for (const std::string& f : spec.folders) fs::create_directories(dir / "root" / f);
    for (const auto& [path, bytes] : spec.files) {
        fs::create_directories((dir / "root" / path).parent_path());
        write_file_bytes((dir / "root" / path).string(), bytes);
    }
    d.contents = spec.files;
    const std::string iso = (dir / "disc.iso").string();
    std::string out;
    EXPECT_EQ(run_command("xorriso -as mkisofs -quiet -iso-level 4 -V DREADFALL -o " + iso + " " +
                              (dir / "root").string(),
                          &out),
              0)
        << out;
    d.files = iso_listing(iso);
    if (spec.patch) {
        std::vector<u8> bytes = read_file_bytes(iso);
        spec.patch(bytes, d.files);
        write_file_bytes(iso, bytes);
    }
    d.cue = (dir / "disc.cue").string();
    EXPECT_EQ(run_command(std::string(CORVANIX_BINARY_DIR) + "/iso-to-cue " + iso + " " + d.cue, &out), 0) << out;
    if (!spec.voice_path.empty()) {
        const DiscFile v = d.files.at(spec.voice_path);
        std::fstream bin((dir / "disc.bin").string(), std::ios::binary | std::ios::in | std::ios::out);
        std::vector<s16> signal[16];
        for (u32 c = 0; c < 16; c++) signal[c] = varied_signal(4032, 1, 100 + c);
        XaEncoder enc[16];
        for (u32 k = 0; k < (v.size + 2047) / 2048; k++) {
            const u32 channel = k % 16;
            d.voice.push_back(enc[channel].sector(v.lsn + k, 1, u8(channel), 0, signal[channel].data()));
            bin.seekp(std::streamoff(v.lsn + k) * raw_sector_size);
            bin.write(reinterpret_cast<const char*>(d.voice.back().data()), raw_sector_size);
        }
    }
    return d;
}

}  // namespace cd_test
