#include "game/gpu_lib/geom_setters.h"
#include "game/math/gte_matrices.h"
#include "game/models/model_set_words.h"
#include "game/world/model_draw.h"
#include "game/world/scene_draw.h"
#include "game/world/world_words.h"
#include "runtime/mesh_draw_params.h"

using namespace kit;

// Two work matrices: the object's rotation at sp+16, the screen matrix times
// it at sp+48. The object in s0, its model set's record in s1.
FRAME_CHOSEN(far_object_list_draw, 96, s0, 80, s1, 84, ra, 88);

namespace {

// ActorObject words read here.
constexpr u32 obj_flags = 0;
constexpr u32 obj_angles = 16;     // x, y, z halfwords
constexpr u32 obj_angle_z = 20;
constexpr u32 obj_part_index = 22;
constexpr u32 obj_model_set = 27;
constexpr u32 obj_next = 28;
constexpr u32 obj_colour = 32;     // 0x00BBGGRR
constexpr u32 obj_semi_bits = 44;  // bits 0x180

constexpr u32 flag_hidden = 0x8001;
constexpr u32 flag_coloured = 0x0400;
constexpr u32 flag_semi = 0x0800;

constexpr u32 camera_screen = 116;  // the CameraView's screen matrix
constexpr u32 rotation_work = 16;
constexpr u32 product_work = 48;
constexpr u32 no_fog = 0x7fffffff;

bool rotated(CpuContext* ctx, u32 obj) {
    return lw(ctx, obj + obj_angles) != 0 || lhu(ctx, obj + obj_angle_z) != 0;
}

}  // namespace

// a0 = first object of a list linked through +28, or 0. Draws each object's
// part centred on the camera at the greatest depth, without fog: the screen
// matrix, times the object's rotation when it has one.
void far_object_list_draw(CpuContext* ctx) {
    prologue(ctx, far_object_list_draw_frame);
    move(ctx, s0, a0);
    charge(ctx, 5);
    if (ctx->r[s0] == 0) {
        epilogue(ctx, far_object_list_draw_frame);
        charge(ctx, 4);
        return;
    }
    sw(ctx, mesh_params::fog_start, no_fog);
    charge(ctx, 3);
    for (;;) {
        const u32 obj = ctx->r[s0];
        charge(ctx, 4);
        if ((lhu(ctx, obj + obj_flags) & flag_hidden) == 0) {
            set(ctx, s1, models::record_of(lbu(ctx, obj + obj_model_set)));
            charge(ctx, 6);
            if (lbu(ctx, ctx->r[s1] + models::rec_unpacked) != 0) {
                u32 w = lw(ctx, world::polygon_flag_modifier);
                charge(ctx, 4);
                if (lhu(ctx, obj + obj_flags) & flag_coloured) {
                    w = (w & 0xfffb0000) | 0x8;
                    const u32 c = lw(ctx, obj + obj_colour) & 0x00ffffff;
                    sw(ctx, mesh_params::light_r, (c & 0xff) << 6);
                    sw(ctx, mesh_params::light_g, ((c >> 8) & 0xff) << 6);
                    sw(ctx, mesh_params::light_b, ((c >> 16) & 0xff) << 6);
                    charge(ctx, 16);
                }
                charge(ctx, 3);
                if (lhu(ctx, obj + obj_flags) & flag_semi) {
                    w = (w & 0xfffffe7f) | (lw(ctx, obj + obj_semi_bits) & 0x180) | 0x40;
                    charge(ctx, 6);
                }
                sw(ctx, mesh_params::draw_flags, w);
                set(ctx, a0, lw(ctx, world::camera_pointer) + camera_screen);
                charge(ctx, 4);
                CALL(geom_set_rotation, CHOSEN(0x8007f24c));
                charge(ctx, 5);
                if (rotated(ctx, ctx->r[s0])) {
                    set(ctx, a0, ctx->r[s0] + obj_angles);
                    set(ctx, a1, ctx->r[sp] + rotation_work);
                    charge(ctx, 2);
                    CALL(render_mat_vec, CHOSEN(0x8007f268));
                    set(ctx, a0, ctx->r[sp] + rotation_work);
                    set(ctx, a1, ctx->r[sp] + product_work);
                    charge(ctx, 2);
                    CALL(render_rotate_vectors, CHOSEN(0x8007f278));
                    set(ctx, a0, ctx->r[sp] + product_work);
                    charge(ctx, 2);
                    CALL(geom_set_rotation, CHOSEN(0x8007f284));
                }
                sw(ctx, world::model_colour_table_pointer, lw(ctx, ctx->r[s1] + models::rec_colour_section));
                const u32 parts = lw(ctx, ctx->r[s1] + models::rec_models);
                set(ctx, a0, lw(ctx, parts + 4 * lhu(ctx, ctx->r[s0] + obj_part_index)));
                charge(ctx, 13);
                if (rotated(ctx, ctx->r[s0])) {
                    CALL(far_model_draw_a, CHOSEN(0x8007f2e0));
                } else {
                    CALL(far_model_draw_b, CHOSEN(0x8007f2f0));
                }
            }
        }
        set(ctx, s0, lw(ctx, ctx->r[s0] + obj_next));
        charge(ctx, 3);
        if (ctx->r[s0] == 0) break;
        loop_edge(ctx);
    }
    sw(ctx, mesh_params::fog_start, lw(ctx, world::fog_start));
    epilogue(ctx, far_object_list_draw_frame);
    charge(ctx, 7);
}
