#include "game/camera/camera_tables.h"

#include "game/camera/camera_object.h"
#include "game/camera/camera_words.h"

using namespace kit;

namespace {

// y and z of the camera vector table's records, in whole units.
struct VectorRecord {
    s32 y, z;
};
constexpr VectorRecord vector_records[camw::vector_records] = {
    {-110, 0},   {-100, 0},  {100, -28000}, {-390, 800}, {-225, 800},
    {-100, -300}, {-2250, 400}, {-100, -800}, {-1100, 1300}, {-100, 0},
    {-150, 650}, {-100, 0},  {-160, -950}, {-100, 0},   {-400, 0},
};

}  // namespace

// No arguments. Records 14 down to 0 of the vector table get x = 0 and
// their y and z (their fourth words stay); the shake presets get only the
// bytes the shake uses; the view offset becomes (0, -90, 0) units. Calls
// nothing.
void camera_tables_reset(CpuContext* ctx) {
    for (u32 i = camw::vector_records; i-- > 0;) {
        const u32 record = camw::vector_table + camw::vector_record_size * i;
        sw(ctx, record, 0);
        sw(ctx, record + 4, u32(vector_records[i].y * 4096));
        sw(ctx, record + 8, u32(vector_records[i].z * 4096));
    }
    sh(ctx, camw::shake_amplitudes0 + 4, 50);
    sh(ctx, camw::shake_amplitudes1 + 4, 30);
    sb(ctx, camw::shake_decays, 3);
    sb(ctx, camw::shake_decays + 2, 3);
    sh(ctx, camw::shake_frequencies, 600);
    sh(ctx, camw::shake_frequencies + 4, 600);
    sh(ctx, camw::shake_amplitudes0, 25);
    sh(ctx, camw::shake_amplitudes0 + 2, 0);
    sh(ctx, camw::shake_amplitudes1, 0);
    sh(ctx, camw::shake_amplitudes1 + 2, 0);
    sh(ctx, camw::shake_amplitudes2, 0);
    sh(ctx, camw::shake_amplitudes2 + 2, 0);
    sh(ctx, camw::shake_amplitudes2 + 4, 25);
    sb(ctx, camw::shake_decays + 1, 0);
    sh(ctx, camw::shake_frequencies + 2, 0);
    sw(ctx, camw::view_offset, 0);
    sw(ctx, camw::view_offset + 4, u32(-368640));
    sw(ctx, camw::view_offset + 8, 0);
    charge(ctx, 137);
}

// a0 = camera throughout.
void camera_frame_count_get(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, ctx->r[a0] + cam::update_count));
    charge(ctx, 3);
}

void camera_frame_count_clear(CpuContext* ctx) {
    sw(ctx, ctx->r[a0] + cam::update_count, 0);
    charge(ctx, 2);
}

void camera_mode_get(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, ctx->r[a0] + cam::mode));
    charge(ctx, 3);
}

void camera_mode_set(CpuContext* ctx) {
    sw(ctx, ctx->r[a0] + cam::mode, ctx->r[a1]);
    charge(ctx, 2);
}

void camera_turn_limit_set(CpuContext* ctx) {
    sw(ctx, ctx->r[a0] + cam::turn_limit, ctx->r[a1]);
    charge(ctx, 2);
}

void camera_follow_gain_set(CpuContext* ctx) {
    sh(ctx, ctx->r[a0] + cam::follow_gain, ctx->r[a1]);
    charge(ctx, 2);
}

void camera_tilt_follow_set(CpuContext* ctx) {
    sh(ctx, ctx->r[a0] + cam::tilt_follow_gain, ctx->r[a1]);
    charge(ctx, 2);
}

void camera_rail_active(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, ctx->r[a0] + cam::rail_on));
    charge(ctx, 3);
}
