// The save-state file: the whole emulated machine as one byte string. A header
// ("VRTQ", the version, the build's identifier, the resume address), the raw
// CPU context, one tagged section per component of the machine in list order,
// 'END!', then a trailer with the 60 Hz simulation's level name and demo flag.
// The sections carry no lengths, so a state is readable only by a build whose
// sections read the same fields: a change of any section's layout bumps
// state_version, and states of other versions are refused.
#pragma once
#include "runtime/cpu_context.h"
#include "runtime/state_stream.h"

constexpr u32 state_version = 2;
// Where every state the program takes continues: the entry of the console's
// vertical-blank wait.
constexpr u32 state_resume_site = 0x8008632C;
// The longest level name a trailer may hold.
constexpr u32 state_level_name_most = 255;

// The identifier every state stores and every loader compares: the digest of
// the game's executable text.
u32 state_build_identifier();

// Writing: appends the whole state with `resume_address`. Reading: checks the
// header (a foreign one is logged and touches nothing), then replaces the
// machine with the state and returns the stored resume address; a verifying
// stream only reads and checks every part into copies. Afterwards `ok` says
// whether the state was whole; a loader that wants nothing applied from a
// damaged state verifies first (state_check).
void save_state_serialize(StateStream& s, CpuContext* ctx, u32& resume_address);

// What a check of a whole state found.
enum class StateCheck {
    sound,
    foreign,  // too short for a header, or another format, version or build
    damaged,  // right header, but the rest does not read whole and sound
};
// Reads the state in `bytes` through a verifying stream and checks what the
// serializer alone does not: the resume address, and that nothing but a
// well-formed trailer follows 'END!'. Changes nothing of the machine; the
// bytes are borrowed for the check and given back unchanged.
StateCheck state_check(std::vector<u8>& bytes);
