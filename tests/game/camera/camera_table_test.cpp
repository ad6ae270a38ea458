// Every entry of the camera's setters, quaternion routines, view build and
// set-up, point moves, tables and accessors is in the function table at its
// address, with the native that serves it.
#include <gtest/gtest.h>

#include "game/camera/camera_move.h"
#include "game/camera/camera_params.h"
#include "game/camera/camera_tables.h"
#include "game/camera/camera_update.h"
#include "game/camera/mode_midpoint.h"
#include "game/camera/mode_track.h"
#include "game/camera/mode_turn.h"
#include "game/camera/point_moves.h"
#include "game/camera/quat_from_matrix.h"
#include "game/camera/quat_slerp.h"
#include "game/camera/quaternions.h"
#include "game/camera/view_build.h"
#include "game/camera/view_setup.h"
#include "tests/game/startup/startup_machine.h"

TEST(CameraTable, EveryEntryHasItsNativeAtItsAddress) {
    struct Entry {
        u32 address;
        NativeFn native;
    };
    const Entry entries[] = {
        {0x80075f80, quat_mul},                 {0x80076168, quat_from_rotation_vector},
        {0x80076274, quat_from_angle_x},        {0x800762a8, quat_from_angle_y},
        {0x800762dc, quat_from_angle_z},        {0x80076310, quat_to_matrix},
        {0x80076420, quat_from_matrix},         {0x80077680, camera_view_build},
        {0x80078178, camera_pivot_move},        {0x8007823c, camera_pivot_move_stop},
        {0x80078244, camera_lookat_move},       {0x80078308, camera_lookat_move_stop},
        {0x80078310, camera_rail_clamp},        {0x800784d4, camera_rail_set},
        {0x80078514, camera_rail_clear},        {0x8007851c, camera_angle_set},
        {0x800785d8, camera_param1_set},        {0x80078618, camera_param2_set},
        {0x8007865c, camera_param3_set},        {0x800786a0, camera_param4_set},
        {0x800786e4, camera_param5_set},        {0x80078728, camera_obj_param_set},
        {0x80078760, camera_obj_param_get},     {0x800793c8, camera_view_setup},
        {0x8007a5fc, camera_tables_reset},      {0x8007a820, camera_frame_count_get},
        {0x8007a82c, camera_frame_count_clear}, {0x8007a834, camera_mode_get},
        {0x8007a840, camera_mode_set},          {0x8007a848, camera_turn_limit_set},
        {0x8007a850, camera_follow_gain_set},   {0x8007a858, camera_tilt_follow_set},
        {0x8007a860, camera_rail_active},
    };
    startup_reset();
    EXPECT_EQ(std::size(entries), 33u);
    for (const Entry& e : entries) EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
}

// The entry copies of the update's mode step: the natives that run the
// update's body from their labels.
void camera_update_at_0x800790a4(CpuContext*);
void camera_update_at_0x800790b8(CpuContext*);
void camera_update_at_0x800790d0(CpuContext*);

TEST(CameraTable, TheUpdateItsEntryCopiesTheMoveAndTheModesAtTheirAddresses) {
    struct Entry {
        u32 address;
        NativeFn native;
    };
    const Entry entries[] = {
        {0x8007719c, camera_distance_tilt_set},   {0x80076800, quat_slerp},
        {0x80077748, camera_move},                {0x8007876c, camera_update},
        {0x800790a4, camera_update_at_0x800790a4}, {0x800790b8, camera_update_at_0x800790b8},
        {0x800790d0, camera_update_at_0x800790d0}, {0x80079b10, camera_mode_midpoint},
        {0x80079b34, camera_face_midpoint},       {0x80079dc8, camera_track_target},
        {0x8007a1a8, camera_track_target_near},   {0x8007a4b4, camera_turn_to_target},
        {0x8007a5dc, camera_mode_turn_to_target},
    };
    startup_reset();
    for (const Entry& e : entries) EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
    // The point where the cases rejoin has no entry of its own.
    EXPECT_EQ(function_map_lookup(0x800790e0), nullptr);
}
