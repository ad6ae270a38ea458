// The sequencer's per-frame tick as far as the voice set-up routines need it,
// until the tick itself is built: nothing while seq busy is held, else the
// voice manager's own per-tick step under seq busy (levels read back, staged
// attributes written, the key-off and key-on sets keyed, reverb and noise
// sets written).
#pragma once
#include "game/sound/seq_voices_tick.h"
#include "game/spu_lib1/spu_lib_words.h"
#include "tests/game/spu_lib1/spu_lib_machine.h"

namespace spu_test {

inline void seq_tick_double(CpuContext* ctx) {
    if (ram_read32(seq_busy) == 1) return;
    ram_write32(seq_busy, 1);
    run(ctx, seq_voices_tick_addr);
    ram_write32(seq_busy, 0);
}

}  // namespace spu_test
