#include "tests/devices/cdrom_disc.h"

#include <filesystem>
#include <regex>
#include <sstream>

std::string disc_file_bytes(size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++) s[i] = char((i * 131 + seed * 7 + i / 2048) & 0xFF);
    return s;
}

const TestDisc& test_disc() {
    static TestDisc disc = [] {
        namespace fs = std::filesystem;
        TestDisc d;
        const fs::path dir = test_temp_dir("cd_disc");
        fs::create_directories(dir / "root" / "SUB");
        d.contents["FILEA.BIN"] = disc_file_bytes(7000, 1);
        d.contents["SUB/LONG.DAT"] = disc_file_bytes(2048 * 5, 2);
        d.contents["SMALL.TXT"] = "a small file";
        for (auto& [name, bytes] : d.contents) std::ofstream(dir / "root" / name, std::ios::binary) << bytes;
        std::string log;
        const std::string tool = std::string(CORVANIX_BINARY_DIR) + "/iso-to-cue ";
        const std::string d_ = dir.string();
        const bool made =
            run_command("xorriso -as mkisofs -quiet -V CDTEST -o " + d_ + "/disc.iso " + d_ + "/root", &log) == 0 &&
            run_command("sox -n -r 44100 -c 2 -b 16 -e signed -t raw " + d_ + "/t2.raw synth 0.5 sine 440 sine 660",
                        &log) == 0 &&
            run_command("sox -n -r 44100 -c 2 -b 16 -e signed -t raw " + d_ + "/t3.raw synth 1 sine 880", &log) == 0 &&
            run_command(tool + d_ + "/disc.iso " + d_ + "/disc.cue --audio-pregap " + d_ + "/t2.raw --audio " + d_ +
                            "/t3.raw",
                        &log) == 0 &&
            run_command(tool + d_ + "/disc.iso " + d_ + "/one.cue --audio-pregap " + d_ + "/t2.raw --audio " + d_ +
                            "/t3.raw --one-file",
                        &log) == 0 &&
            run_command("cd-info --no-device-info --no-cddb --no-header --iso9660 --cue-file " + d_ + "/one.cue", &log) ==
                0;
        EXPECT_TRUE(made) << log;
        d.cue = d_ + "/disc.cue";
        d.tone2 = read_file(d_ + "/t2.raw");
        d.tone3 = read_file(d_ + "/t3.raw");
        std::istringstream lines(log);
        std::string line, folder = "";
        const std::regex track(R"(^\s*(\d+): \d\d:\d\d:\d\d\s+(\d+) (\w+))");
        const std::regex file(R"(\[LSN\s+(\d+)\]\s+(\d+) .* (\S+)$)");
        const std::regex dir_line(R"(^/(.*):$)");
        std::smatch m;
        while (std::getline(lines, line)) {
            if (std::regex_search(line, m, track)) {
                if (std::stoi(m[1]) == 170) d.leadout = u32(std::stoul(m[2]));
                else d.tracks.push_back({std::stoi(m[1]), u32(std::stoul(m[2])), m[3] == "audio"});
            } else if (std::regex_search(line, m, dir_line)) {
                folder = m[1];
            } else if (line[0] == ' ' && line.find(" -r") != std::string::npos && std::regex_search(line, m, file)) {
                d.files[folder + std::string(m[3])] = {u32(std::stoul(m[1])), u32(std::stoul(m[2]))};
            }
        }
        EXPECT_EQ(d.tracks.size(), 3u) << log;
        EXPECT_EQ(d.files.size(), 3u) << log;
        return d;
    }();
    return disc;
}
