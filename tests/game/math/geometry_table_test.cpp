// Every entry of the GTE leaves, model points, poses, segment projection,
// face lists and chain compaction is in the function table at its address,
// with the native that serves it.
#include <gtest/gtest.h>

#include "game/math/face_list.h"
#include "game/math/gte_loaders.h"
#include "game/math/gte_matrices.h"
#include "game/math/ir_vector.h"
#include "game/math/joint_pose.h"
#include "game/math/model_points.h"
#include "game/math/ot_compact.h"
#include "game/math/segment_project.h"
#include "game/math/skeleton.h"
#include "tests/game/startup/startup_machine.h"

TEST(GeometryTable, EveryEntryHasItsNativeAtItsAddress) {
    struct Entry {
        u32 address;
        NativeFn native;
    };
    const Entry entries[] = {
        {0x8007ca50, object_model_points_set},   {0x8007cc10, object_model_point},
        {0x8008445c, model_point_transform},     {0x8007cac8, object_skeleton_init},
        {0x8007cecc, object_pose_interpolate},   {0x8007d148, object_pose_apply_joints},
        {0x80085674, short_matrix_compose},      {0x800857a8, short_matrix_relative},
        {0x80084504, render_set_translation},    {0x80084530, render_load_short_matrix},
        {0x80084578, render_compose_matrix},     {0x800854d8, matrix_identity},
        {0x800854f4, render_rotate_vectors},     {0x800855b4, render_color_rotate_vectors},
        {0x800858fc, render_mat_vec},            {0x80085a08, matrix_scale_columns},
        {0x80085b04, matrix_transpose_elements}, {0x80085be8, matrix_clear_rotation},
        {0x80085c04, matrix_copy_rotation},      {0x80085c34, matrix_transpose},
        {0x80085c94, render_rotate_vector},      {0x80085cd4, render_rotate_v0},
        {0x80085d14, render_ir_length},          {0x80085d30, render_cross_product},
        {0x80085d64, render_ir_normalize},       {0x80085dbc, render_ir_scale},
        {0x80085dd8, render_point_along_ir},     {0x800850a4, segment_project_clip},
        {0x80083f38, face_list_draw},            {0x800843c4, ot_compact},
    };
    startup_reset();
    EXPECT_EQ(std::size(entries), 30u);
    for (const Entry& e : entries) EXPECT_EQ(function_map_lookup(e.address), e.native) << std::hex << e.address;
}
