// The entries added by the sound chip library's second half and the rest of
// its first: every routine at its address, and each case label of the two
// attribute routines with its own entry copy.
#include <gtest/gtest.h>

#include "game/spu_lib1/spu_key.h"
#include "game/spu_lib1/spu_reverb.h"
#include "game/spu_lib1/spu_voice_alloc.h"
#include "game/spu_lib1/spu_voice_masks.h"
#include "game/spu_lib1/spu_voice_setup.h"
#include "game/spu_lib2/spu_common_attr.h"
#include "game/spu_lib2/spu_pitch.h"
#include "game/spu_lib2/spu_voice_attr.h"
#include "game/spu_lib2/spu_voice_levels.h"
#include "runtime/dispatch.h"
#include "runtime/function_table.h"

#define DECLARE_COPY(owner, label) void owner##_at_##label(CpuContext* ctx);
spu_common_attr_set_LABELS(DECLARE_COPY, DECLARE_COPY)
spu_voice_attr_set_LABELS(DECLARE_COPY, DECLARE_COPY)
#undef DECLARE_COPY

namespace {

struct Entry {
    u32 address;
    NativeFn native;
};

#define COPY_ENTRY(owner, label) {label, owner##_at_##label},
const Entry entries[] = {
    {0x80093d3c, spu_key_on_queue},       {0x80093e08, spu_reverb_queue_set},
    {0x80093ed8, spu_voice_attr_queue},   {0x800940d4, spu_program_tone_block},
    {0x80094134, spu_voice_slot_set},     {0x800941ec, spu_voice_slot_match},
    {0x8009426c, spu_voices_alloc},       {0x80094544, spu_busy_take},
    {0x80094570, spu_busy_release},       {0x800959dc, spu_noise_voices_set},
    {0x80095a0c, spu_voice_mask_update},  {0x80095ccc, spu_noise_clock_set},
    {0x80095d1c, spu_reverb_enable},      {0x80095efc, spu_reverb_attr_set},
    {0x800963dc, spu_reverb_regs_write},  {0x800968ac, spu_reverb_voices_set},
    {0x800968dc, spu_reverb_area_clear},  {0x80096a8c, spu_key_on_off},
    {0x80096e2c, spu_common_attr_set},    {0x800971ac, spu_voice_attr_set},
    {0x800977ac, spu_pitch_fine_scale},   {0x80097838, spu_note_to_pitch},
    {0x80097970, spu_pitch_to_note},      {0x80097a9c, spu_voice_volume_get},
    {0x80097afc, spu_voice_envelope_get},
    spu_common_attr_set_LABELS(COPY_ENTRY, COPY_ENTRY)
    spu_voice_attr_set_LABELS(COPY_ENTRY, COPY_ENTRY)
};
#undef COPY_ENTRY

}  // namespace

TEST(SpuLib2Table, EveryEntryAndEntryCopyIsRegisteredAtItsAddress) {
    EXPECT_EQ(std::size(entries), 25u + 16 + 14);
    function_map_build(game_functions.entries, game_functions.header.count);
    for (const Entry& e : entries) {
        EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
        EXPECT_EQ(function_map_lookup(e.address & 0x1FFFFFFF), e.native) << std::hex << e.address;
    }
}
