// The MDEC's 'MDEC' save-state section. Reading fills a staging copy and takes
// it over only when the whole section is sound: queue lengths within what the
// stream holds and what the MDEC can ever queue, and a command being collected
// agreeing with the command word that started it and with the parameters it
// holds, so that it always has its whole table when it runs.
#include "devices/mdec.h"
#include "devices/mdec_state.h"

namespace {

constexpr u32 section_tag = state_tag_value("MDEC");

void fields(StateStream& s, MdecState& m) {
    state_tag(s, section_tag);
    state_bytes(s, m.luma, sizeof m.luma);
    state_bytes(s, m.chroma, sizeof m.chroma);
    state_bytes(s, m.scale, sizeof m.scale);
    state_value(s, m.last_command);
    u32 n = u32(m.input.size());
    if (!state_count(s, n, mdec_max_input_halfwords, sizeof(u16))) return;
    if (s.reading) m.input.assign(n, 0);
    state_bytes(s, m.input.data(), n * sizeof(u16));
    state_value(s, m.remaining);
    state_value(s, m.command);
    state_value(s, m.colour_flag);
    u32 words = u32(m.output.size() - m.output_head);  // only what is still unread
    if (!state_count(s, words, mdec_max_output_words, sizeof(u32))) return;
    if (s.reading) {
        m.output.assign(words, 0);
        m.output_head = 0;
    }
    state_bytes(s, m.output.data() + m.output_head, words * sizeof(u32));
    state_value(s, m.dma_in);
    state_value(s, m.dma_out);
}

// The parameter words the active command takes in all; 0 when the command
// word that started it is not one that starts such a command.
u32 parameter_words(const MdecState& m) {
    const u32 operation = m.last_command >> 29;
    switch (m.command) {
        case mdec_decoding: return operation == 1 ? m.last_command & 0xFFFF : 0;
        case mdec_set_quant: return operation == 2 && m.colour_flag == (m.last_command & 1) ? 16u << m.colour_flag : 0;
        case mdec_set_scale: return operation == 3 ? 32 : 0;
        default: return 0;
    }
}

bool sound(const MdecState& m) {
    if (m.colour_flag > 1 || m.dma_in > 1 || m.dma_out > 1) return false;
    // Idle holds no parameters; a reset in mid-command leaves what was still to come.
    if (m.command == mdec_idle) return m.input.empty() && m.remaining >= 0 && m.remaining <= 0xFFFF;
    const u32 total = parameter_words(m);
    return m.remaining >= 1 && u32(m.remaining) <= total && m.input.size() == 2 * size_t(total - u32(m.remaining));
}

}  // namespace

void mdec_serialize_chunk(StateStream& s) {
    if (!s.reading) return fields(s, mdec);
    state_read_staged<MdecState>(s, fields, sound, [](MdecState& m) { mdec = std::move(m); });
}

const Component mdec_component = {"mdec", section_tag, [](CpuContext*) { mdec_reset(); }, mdec_serialize_chunk};
