// What the harnesses of the save-state sections share. Each reads one
// component's section from the input over a live component of its own and
// checks the two rules every section follows: a section that is taken is taken
// exactly as written (writing it again gives the same bytes), and a section
// that is refused leaves the component exactly as it was.
#pragma once
#include <vector>

#include "runtime/component.h"
#include "tests/fuzz/support/harness.h"

struct SectionHarness {
    const Component* component;
    // A block right after the tag that the input gives as one byte (RAM, video
    // memory, sound RAM): the harness fills it from that byte, or with 0xFF
    // ends the section half-way through it. 0 when the section has none.
    size_t block_bytes;
    // Puts the component into a state of its own, unlike any seed's.
    void (*live)(CpuContext* ctx);
    // Runs the component for a while after a section was taken; may be null.
    void (*exercise)(CpuContext* ctx);
    // State beside the section that a refused section must not change either; may be null.
    std::vector<u8> (*beside)();
};

int section_fuzz(const SectionHarness& h, const uint8_t* data, size_t size);

// The component's section as it writes it now, in the harness's input form.
std::vector<u8> section_seed(const SectionHarness& h);
// A device's state, however reached, is one its own section reader takes back
// whole: `serialize` writes it and reads it again.
void section_takes_back(void (*serialize)(StateStream&), const char* what);

// Seeds cut from a written one: the section ending early at each of `cuts` bytes.
void section_seed_cuts(std::vector<FuzzSeed>& seeds, const std::string& name, const std::vector<u8>& seed,
                       std::initializer_list<size_t> cuts);
