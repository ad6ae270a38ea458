#include "game/camera/camera_params.h"

#include "game/camera/camera_object.h"
#include "game/camera/camera_words.h"

using namespace kit;

namespace {

// a1 = value, a2 = count. At once: the value becomes current and the count 0,
// the step stays. Otherwise step = (value - current) / count, truncated, and
// the count is stored; the value itself is not, so the move ends short of it
// by the remainder. a0 is not used.
void param_set(CpuContext* ctx, const camw::Param& p, bool is_signed) {
    set(ctx, a1, is_signed ? sext16(ctx->r[a1]) : ctx->r[a1] & 0xffff);
    set(ctx, a2, ctx->r[a2] & 0xffff);
    charge(ctx, is_signed ? 5 : 4);
    if (ctx->r[a2] == 0) {
        sw(ctx, p.current, ctx->r[a1]);
        sw(ctx, p.frames, 0);
        charge(ctx, 3);
        return;
    }
    div(ctx, ctx->r[a1] - lw(ctx, p.current), ctx->r[a2]);
    sw(ctx, p.frames, ctx->r[a2]);
    set(ctx, v0, ctx->lo);
    sw(ctx, p.step, ctx->r[v0]);
    charge(ctx, 8);
}

}  // namespace

void camera_param1_set(CpuContext* ctx) { param_set(ctx, camw::params[0], false); }
void camera_param2_set(CpuContext* ctx) { param_set(ctx, camw::params[1], true); }
void camera_param3_set(CpuContext* ctx) { param_set(ctx, camw::params[2], true); }
void camera_param4_set(CpuContext* ctx) { param_set(ctx, camw::params[3], true); }
void camera_param5_set(CpuContext* ctx) { param_set(ctx, camw::params[4], true); }

// a0 = camera, a1 = target heading (low 12 bits), a2 = count. At once: the
// heading becomes the target and the move stops. Otherwise the target is
// kept for the move's last update, and the step is the difference folded
// into -2048..2048 (half a turn keeps its sign) over the count, truncated; a
// target equal to the heading stops a move under way instead.
void camera_angle_set(CpuContext* ctx) {
    const u32 cam_addr = ctx->r[a0];
    set(ctx, a1, ctx->r[a1] & 0xfff);
    set(ctx, a2, ctx->r[a2] & 0xffff);
    set(ctx, v1, lh(ctx, cam_addr + cam::heading));
    charge(ctx, 5);
    if (ctx->r[a2] == 0) {
        sh(ctx, cam_addr + cam::heading, ctx->r[a1]);
        sw(ctx, camw::heading_frames, 0);
        charge(ctx, 4);
        return;
    }
    sw(ctx, camw::heading_target, ctx->r[a1]);
    charge(ctx, 3);
    if (ctx->r[v1] == ctx->r[a1]) {
        sw(ctx, camw::heading_step, 0);
        sw(ctx, camw::heading_frames, 0);
        charge(ctx, 4);
        return;
    }
    sw(ctx, camw::heading_frames, ctx->r[a2]);
    s32 d = s32(ctx->r[a1] - ctx->r[v1]);
    charge(ctx, 5);
    if (d > 2048) {
        d -= 4096;
        charge(ctx, 1);
    }
    charge(ctx, 3);
    if (d < -2048) {
        d += 4096;
        charge(ctx, 1);
    }
    div(ctx, u32(d), ctx->r[a2]);
    set(ctx, v0, ctx->lo);
    sw(ctx, camw::heading_step, ctx->r[v0]);
    charge(ctx, 5);
}

// a0 = camera, a1 = value (low 16 bits, unsigned), a2 = count. The count's
// low half is stored first, whatever it is; at once the value is stored,
// otherwise the step (value - current) / count, truncated.
void camera_obj_param_set(CpuContext* ctx) {
    const u32 cam_addr = ctx->r[a0];
    set(ctx, a1, ctx->r[a1] & 0xffff);
    sh(ctx, cam_addr + cam::obj_param_frames, ctx->r[a2]);
    set(ctx, a2, ctx->r[a2] & 0xffff);
    charge(ctx, 5);
    if (ctx->r[a2] == 0) {
        sw(ctx, cam_addr + cam::obj_param, ctx->r[a1]);
        charge(ctx, 2);
        return;
    }
    div(ctx, ctx->r[a1] - lw(ctx, cam_addr + cam::obj_param), lhu(ctx, cam_addr + cam::obj_param_frames));
    set(ctx, v0, ctx->lo);
    sw(ctx, cam_addr + cam::obj_param_step, ctx->r[v0]);
    charge(ctx, 8);
}

// a0 = camera; v0 = the object parameter.
void camera_obj_param_get(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, ctx->r[a0] + cam::obj_param));
    charge(ctx, 3);
}
