// The SPU's whole state as a fresh process has it. The machine's reset keeps
// what only a new process clears (the SPU's clock, mix levels, histories and
// inputs); tests that play sound start from here.
#pragma once
#include "devices/spu_state.h"

inline void spu_fresh() {
    static const SpuState fresh{};
    static const SpuInput fresh_input{};
    spu = fresh;
    spu_cd_input = fresh_input;
    spu_voice_input = fresh_input;
    for (VoiceHistory& vh : voice_history) vh = VoiceHistory{};
    for (auto& pair : reverb_history) pair[0] = pair[1] = 0;
    spu_output.clear();
}
