// The level end, progress record, level table and menu methods' entries are in
// the function table at their addresses with the natives that serve them.
#include <gtest/gtest.h>

#include "game/engine/level_finish.h"
#include "game/engine/level_records.h"
#include "game/engine/menu_methods.h"
#include "game/engine/progress.h"
#include "tests/game/startup/startup_machine.h"

// The entry copies' natives, defined from the label list.
void level_finish_at_0x800175b4(CpuContext*);
void level_finish_at_0x800175bc(CpuContext*);
void level_finish_at_0x800175c4(CpuContext*);
void level_finish_at_0x800175cc(CpuContext*);
void level_finish_at_0x800175d4(CpuContext*);
void level_finish_at_0x800175dc(CpuContext*);
void level_finish_at_0x800175e4(CpuContext*);
void level_finish_at_0x800175ec(CpuContext*);
void level_finish_at_0x80017688(CpuContext*);
void level_finish_at_0x80017698(CpuContext*);
void level_finish_at_0x800176a8(CpuContext*);
void level_finish_at_0x800176b8(CpuContext*);
void level_finish_at_0x800176c8(CpuContext*);
void level_finish_at_0x800176d8(CpuContext*);
void level_finish_at_0x800176e8(CpuContext*);
void level_finish_at_0x800176f8(CpuContext*);
void level_finish_at_0x80017708(CpuContext*);
void level_finish_at_0x80017718(CpuContext*);
void level_finish_at_0x80017728(CpuContext*);

TEST(LevelEndTable, EveryEntryHasItsNativeAtItsAddress) {
    struct Entry {
        u32 address;
        NativeFn native;
    };
    const Entry entries[] = {
        {0x800174a8, level_finish},
        {0x800175b4, level_finish_at_0x800175b4},
        {0x800175bc, level_finish_at_0x800175bc},
        {0x800175c4, level_finish_at_0x800175c4},
        {0x800175cc, level_finish_at_0x800175cc},
        {0x800175d4, level_finish_at_0x800175d4},
        {0x800175dc, level_finish_at_0x800175dc},
        {0x800175e4, level_finish_at_0x800175e4},
        {0x800175ec, level_finish_at_0x800175ec},
        {0x80017688, level_finish_at_0x80017688},
        {0x80017698, level_finish_at_0x80017698},
        {0x800176a8, level_finish_at_0x800176a8},
        {0x800176b8, level_finish_at_0x800176b8},
        {0x800176c8, level_finish_at_0x800176c8},
        {0x800176d8, level_finish_at_0x800176d8},
        {0x800176e8, level_finish_at_0x800176e8},
        {0x800176f8, level_finish_at_0x800176f8},
        {0x80017708, level_finish_at_0x80017708},
        {0x80017718, level_finish_at_0x80017718},
        {0x80017728, level_finish_at_0x80017728},
        {0x80018948, level_record_find},
        {0x800189ec, record_progress},
        {0x80018b44, progress_checksum},
        {0x80018b70, player_state_restore},
        {0x80018c30, start_run},
        {0x80018de8, menu_selected_text},
        {0x80018e0c, menu_selected_index},
        {0x80018e18, menu_byte8_set},
        {0x80018e20, menu_byte9_set},
        {0x80018e2c, menu_byte7_clear},
        {0x80018e34, menu_byte7_set},
        {0x80018e40, menu_destroy_copy},
    };
    startup_reset();
    for (const Entry& e : entries) EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
}
