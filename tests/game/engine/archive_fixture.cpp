#include "tests/game/engine/archive_fixture.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace archive {

Disc disc_make(const std::string& name, const std::vector<u8>& hed, const std::vector<u8>& wad) {
    namespace fs = std::filesystem;
    Disc d;
    const fs::path dir = test_temp_dir(name);
    fs::create_directories(dir / "root");
    std::ofstream(dir / "root" / "CD.HED", std::ios::binary).write(reinterpret_cast<const char*>(hed.data()),
                                                                  std::streamsize(hed.size()));
    std::ofstream(dir / "root" / "CD.WAD", std::ios::binary).write(reinterpret_cast<const char*>(wad.data()),
                                                                  std::streamsize(wad.size()));
    const std::string d_ = dir.string();
    const std::string tool = std::string(CORVANIX_BINARY_DIR) + "/iso-to-cue ";
    std::string log;
    const bool made = run_command("xorriso -as mkisofs -quiet -V ARCHIVE -o " + d_ + "/disc.iso " + d_ + "/root",
                                  &log) == 0 &&
                      run_command(tool + d_ + "/disc.iso " + d_ + "/disc.cue --one-file", &log) == 0 &&
                      run_command("cd-info --no-device-info --no-cddb --no-header --iso9660 --cue-file " + d_ +
                                      "/disc.cue",
                                  &log) == 0;
    EXPECT_TRUE(made) << log;
    d.cue = d_ + "/disc.cue";
    std::istringstream lines(log);
    std::string line;
    const std::regex file(R"(\[LSN\s+(\d+)\]\s+(\d+) .* (CD\.(HED|WAD))$)");
    std::smatch m;
    while (std::getline(lines, line)) {
        if (!std::regex_search(line, m, file)) continue;
        u32 lsn = u32(std::stoul(m[1])), size = u32(std::stoul(m[2]));
        if (m[4] == "HED") d.hed_sector = lsn, d.hed_size = size;
        else d.wad_sector = lsn, d.wad_size = size;
    }
    EXPECT_NE(d.hed_sector, 0u) << log;
    EXPECT_NE(d.wad_sector, 0u) << log;
    return d;
}

}  // namespace archive
