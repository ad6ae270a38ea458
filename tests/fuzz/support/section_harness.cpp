#include "tests/fuzz/support/section_harness.h"

#include <cstring>

#include "runtime/cpu_context.h"
#include "tests/support/machine.h"

namespace {

constexpr u8 block_cut = 0xFF;

// The section the input stands for. The block holds its fill byte, with each
// 4 KB page's first bytes numbering the page.
std::vector<u8> expand(const SectionHarness& h, const uint8_t* data, size_t size) {
    if (h.block_bytes == 0 || size < 5) return std::vector<u8>(data, data + size);
    const u8 fill = data[4];
    const size_t block = fill == block_cut ? h.block_bytes / 2 : h.block_bytes;
    const size_t rest = fill == block_cut ? 0 : size - 5;
    std::vector<u8> section(4 + block + rest);
    std::memcpy(section.data(), data, 4);
    std::memset(section.data() + 4, fill, block);
    for (size_t page = 0; page < block; page += 4096) section[4 + page] = u8(page >> 12);
    if (rest) std::memcpy(section.data() + 4 + block, data + 5, rest);
    return section;
}

std::vector<u8> written(const SectionHarness& h) {
    StateStream s = state_writer();
    h.component->serialize(s);
    if (h.beside) {
        const std::vector<u8> more = h.beside();
        s.buffer.insert(s.buffer.end(), more.begin(), more.end());
    }
    return std::move(s.buffer);
}

std::vector<u8> section_only(const SectionHarness& h) {
    StateStream s = state_writer();
    h.component->serialize(s);
    return std::move(s.buffer);
}

}  // namespace

int section_fuzz(const SectionHarness& h, const uint8_t* data, size_t size) {
    static CpuContext* ctx = test_machine_reset();
    const std::vector<u8> section = expand(h, data, size);
    h.live(ctx);
    const std::vector<u8> before = written(h);
    StateStream in = state_reader(section);
    h.component->serialize(in);
    if (!in.ok) {
        FUZZ_CHECK(written(h) == before, "a refused '%s' section changed the %s", h.component->name,
                   h.component->name);
        return 0;
    }
    const std::vector<u8> again = section_only(h);
    FUZZ_CHECK(again.size() == in.pos && std::equal(again.begin(), again.end(), section.begin()),
               "a '%s' section was taken but writes back differently (%zu bytes read, %zu written)",
               h.component->name, size_t(in.pos), again.size());
    if (h.exercise) h.exercise(ctx);
    return 0;
}

std::vector<u8> section_seed(const SectionHarness& h) {
    const std::vector<u8> s = section_only(h);
    if (h.block_bytes == 0) return s;
    std::vector<u8> seed(s.begin(), s.begin() + 4);
    seed.push_back(0x10);
    seed.insert(seed.end(), s.begin() + long(4 + h.block_bytes), s.end());
    return seed;
}

void section_takes_back(void (*serialize)(StateStream&), const char* what) {
    StateStream out = state_writer();
    serialize(out);
    StateStream back = state_reader(out.buffer);
    serialize(back);
    FUZZ_CHECK(back.ok && back.pos == out.buffer.size(), "%s refused what it wrote", what);
}

void section_seed_cuts(std::vector<FuzzSeed>& seeds, const std::string& name, const std::vector<u8>& seed,
                       std::initializer_list<size_t> cuts) {
    for (size_t cut : cuts)
        if (cut < seed.size()) seeds.push_back({name + "_cut_" + std::to_string(cut), {seed.begin(), seed.begin() + long(cut)}});
}
