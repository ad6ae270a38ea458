// CD.HED as texture replacement reads it, and the texture files copied out of
// CD.WAD through it. Input: the u16 size of a CD.WAD of pattern bytes, then
// CD.HED. Every listed name is lower case and found by itself; a texture
// file is copied exactly when it lies inside CD.WAD, and then whole.
#include "replacements/texture_archive.h"
#include "replacements/texture_records.h"
#include "tests/fuzz/support/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzReader in{data, size};
    std::vector<u8> wad(in.u16le());
    for (size_t i = 0; i < wad.size(); i++) wad[i] = u8(i * 31 + 7);
    const std::vector<u8> hed = in.rest();
    const ArchiveDirectory dir = archive_directory_read(hed);
    size_t entries = 0;
    archive_directory_walk(hed, [&](const std::string&, ArchiveMember) { return ++entries, true; });
    FUZZ_CHECK(dir.size() <= entries && entries <= hed.size() / 4 + 1, "%zu names from %zu entries", dir.size(),
               entries);
    for (const auto& [name, member] : dir) {
        for (char c : name) FUZZ_CHECK(!(c >= 'A' && c <= 'Z') && c != 0, "name not lower case");
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".psx") != 0) continue;
        std::vector<u8> out = {1, 2};
        const bool inside = u64(member.offset) + member.size <= wad.size();
        const bool read = texture_file_read(dir, wad, name.substr(0, name.size() - 4), out);
        FUZZ_CHECK(read == inside, "member %u + %u of %zu: read %d", member.offset, member.size, wad.size(), read);
        if (read)
            FUZZ_CHECK(out.size() == member.size &&
                           std::equal(out.begin(), out.end(), wad.begin() + member.offset),
                       "member copied wrongly");
        else
            FUZZ_CHECK(out == (std::vector<u8>{1, 2}), "a refused read changed its output");
    }
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    auto entry = [](FuzzWriter& w, const std::string& name, u32 offset, u32 size) {
        w.text(name);
        do w.byte(0);
        while ((w.bytes.size() - 2) % 4);
        w.u32le(offset);
        w.u32le(size);
    };
    std::vector<FuzzSeed> seeds;
    FuzzWriter a;
    a.u16le(5000);
    entry(a, "abc", 0, 10);
    entry(a, "abcd.psx", 100, 4900);
    entry(a, "LEVEL1.PSX", 2000, 3001);
    entry(a, "wrap.psx", 0xFFFFFF00u, 0x200);
    a.byte(0xFF);
    entry(a, "gone.psx", 0, 1);
    seeds.push_back({"names_and_bounds", a.bytes});
    FuzzWriter b;
    b.u16le(64);
    entry(b, "x.psx", 1, 2);
    b.text("open");
    seeds.push_back({"no_terminator", b.bytes});
    return seeds;
}
