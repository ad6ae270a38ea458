// The MDEC's 'MDEC' save-state section. Queue lengths read from a file are
// checked against what the stream still holds and against the most the MDEC can
// ever queue before anything is sized by them.
#include "devices/mdec.h"
#include "devices/mdec_state.h"

namespace {

// Reads a queue length; false (and zero) when the MDEC could not hold it or
// the stream does not.
bool read_count(StateStream& s, u32& count, size_t most, size_t item_size) {
    if (state_count(s, count, most, item_size)) return true;
    count = 0;
    return false;
}

void write_section(StateStream& s) {
    u32 n = u32(mdec.input.size());
    state_value(s, n);
    state_bytes(s, mdec.input.data(), n * sizeof(u16));
    state_value(s, mdec.remaining);
    state_value(s, mdec.command);
    state_value(s, mdec.colour_flag);
    u32 m = u32(mdec_output_count());
    state_value(s, m);
    state_bytes(s, mdec.output.data() + mdec.output_head, m * sizeof(u32));
}

void read_section(StateStream& s) {
    u32 n;
    const bool input_ok = read_count(s, n, mdec_max_input_halfwords, sizeof(u16));
    mdec.input.assign(n, 0);
    state_bytes(s, mdec.input.data(), n * sizeof(u16));
    state_value(s, mdec.remaining);
    state_value(s, mdec.command);
    state_value(s, mdec.colour_flag);
    u32 m;
    const bool output_ok = read_count(s, m, mdec_max_output_words, sizeof(u32));
    mdec.output.assign(m, 0);
    mdec.output_head = 0;
    state_bytes(s, mdec.output.data(), m * sizeof(u32));
    if (!input_ok || !output_ok) {
        // What follows a bad length is not where it should be: leave the MDEC idle.
        mdec.command = mdec_idle;
        mdec.remaining = 0;
    }
}

}  // namespace

void mdec_serialize_chunk(StateStream& s) {
    state_tag(s, state_tag_value("MDEC"));
    state_bytes(s, mdec.luma, sizeof mdec.luma);
    state_bytes(s, mdec.chroma, sizeof mdec.chroma);
    state_bytes(s, mdec.scale, sizeof mdec.scale);
    state_value(s, mdec.last_command);
    if (s.reading)
        read_section(s);
    else
        write_section(s);
    state_value(s, mdec.dma_in);
    state_value(s, mdec.dma_out);
}

const Component mdec_component = {"mdec", state_tag_value("MDEC"), [](CpuContext*) { mdec_reset(); },
                                  mdec_serialize_chunk};
