#include "services/save_state.h"

#include <cstring>

#include "devices/boot_executable.h"
#include "devices/machine.h"
#include "runtime/log.h"
#include "services/sim60.h"

namespace {

constexpr char magic[4] = {'V', 'R', 'T', 'Q'};
constexpr u32 end_tag = state_tag_value("END!");
constexpr u32 trailer_tag = state_tag_value("S60 ");

struct Header {
    char magic[4];
    u32 version;
    u32 identifier;
};

bool header_matches(const Header& h) {
    return std::memcmp(h.magic, magic, sizeof magic) == 0 && h.version == state_version &&
           h.identifier == state_build_identifier();
}

void write_state(StateStream& s, CpuContext* ctx, u32 resume_address) {
    Header h;
    std::memcpy(h.magic, magic, sizeof magic);
    h.version = state_version;
    h.identifier = state_build_identifier();
    state_value(s, h);
    state_value(s, resume_address);
    state_value(s, *ctx);
    machine_sections_serialize(s);
    state_tag(s, end_tag);
    state_tag(s, trailer_tag);
    byte_vector_serialize(s, sim60_level);
    state_value(s, sim60_demo);
}

}  // namespace

u32 state_build_identifier() { return executable_digest; }

void save_state_serialize(StateStream& s, CpuContext* ctx, u32& resume_address) {
    if (!s.reading) return write_state(s, ctx, resume_address);

    Header h;
    state_value(s, h);
    if (!s.ok || !header_matches(h)) {
        log_line(log_core, "save state is from a different version or game");
        s.ok = 0;
        return;
    }
    state_value(s, resume_address);
    if (s.verify) {
        CpuContext copy;
        state_value(s, copy);
    } else {
        state_value(s, *ctx);
    }
    machine_sections_serialize(s);
    state_tag(s, end_tag);
    if (state_remaining(s) == 0) return;  // no trailer: the 60 Hz simulation stays as it is

    state_tag(s, trailer_tag);
    std::string level;
    byte_vector_serialize(s, level, state_level_name_most);
    u8 demo = 0;
    state_value(s, demo);
    if (demo > 1) s.ok = 0;
    if (!s.ok || s.verify) return;
    sim60_level = std::move(level);
    sim60_demo = demo;
    sim60_update_level();
}

StateCheck state_check(std::vector<u8>& bytes) {
    StateStream s = state_reader(std::move(bytes));
    s.verify = 1;
    Header h;
    state_value(s, h);
    StateCheck result = StateCheck::foreign;
    if (s.ok && header_matches(h)) {
        s.pos = 0;
        u32 resume = 0;
        CpuContext unused{};
        save_state_serialize(s, &unused, resume);
        const bool whole = s.ok && resume == state_resume_site && state_remaining(s) == 0;
        result = whole ? StateCheck::sound : StateCheck::damaged;
    }
    bytes = std::move(s.buffer);
    return result;
}
