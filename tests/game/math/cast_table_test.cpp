// Every entry of the segment casts, probes and box sweeps is in the function
// table at its address, with the native that serves it.
#include <gtest/gtest.h>

#include "game/math/box_sweeps.h"
#include "game/math/mesh_cast.h"
#include "game/math/probes.h"
#include "game/math/segment_box.h"
#include "game/math/segment_cast_objects.h"
#include "game/math/segment_cull.h"
#include "game/math/world_segment_cast.h"
#include "tests/game/startup/startup_machine.h"

TEST(CastTable, EveryEntryHasItsNativeAtItsAddress) {
    struct Entry {
        u32 address;
        NativeFn native;
    };
    const Entry entries[] = {
        {0x8007bb24, world_segment_cast},       {0x8007dd04, segment_cast_objects},
        {0x80085ba4, mul_div_unsigned},         {0x80067a18, ground_probe},
        {0x800679a4, segment_probe},            {0x80084e24, segment_cast_mesh_faces},
        {0x80084778, segment_order_load},       {0x800847ac, segment_order},
        {0x80084814, box_load_mirrored},        {0x800848d0, segment_box_test},
        {0x80085acc, matrix_transpose_in_place}, {0x800849fc, segment_cull_object_list},
        {0x80084c50, segment_cull_object_array}, {0x80084d4c, mesh_transform_outcodes},
        {0x80067abc, list_remove_in_box},       {0x80067c20, objects_remove_in_box},
        {0x80067ccc, world_objects_flag_in_box}, {0x80067ddc, world_object_listed},
        {0x80067508, segment_probe_chain},
    };
    startup_reset();
    EXPECT_EQ(std::size(entries), 19u);
    for (const Entry& e : entries) EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
}
