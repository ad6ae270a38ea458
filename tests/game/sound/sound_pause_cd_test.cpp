// The pause of all sound mutes the CD audio at the drive and its end unmutes
// it: the library's commands on the started drive.
#include <gtest/gtest.h>

#include "devices/cdrom_state.h"
#include "game/sound/seq_words.h"
#include "game/sound/sound_system.h"
#include "game/spu_lib1/spu_lib_words.h"
#include "tests/game/stream/cd_lib_machine.h"

TEST(SoundPauseCd, MuteAndDemuteReachTheDrive) {
    CpuContext* ctx = cd_test::started();
    ram_write32(spulib::spu_reg_base, 0x1f801c00);
    ram_write32(seq::sound_paused, 0);
    ram_write32(seq::music_suspended, 1);  // the music stays out of it
    ASSERT_FALSE(cd_drive.muted);
    run(ctx, sound_pause_all_addr);
    cd_test::time_passes(ctx, 200000);
    EXPECT_TRUE(cd_drive.muted);
    run(ctx, sound_resume_all_addr);
    cd_test::time_passes(ctx, 200000);
    EXPECT_FALSE(cd_drive.muted);
}
