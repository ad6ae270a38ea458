#include "game/camera/free_camera.h"

#include "game/camera/camera_object.h"
#include "game/camera/camera_words.h"

using namespace kit;

namespace camera_code {

namespace {

using namespace camw::button;
using camw::held;
using camw::port1;
using camw::port2;

constexpr u32 fine_step = 8, coarse_step = 32;
constexpr u32 default_obj_param = 256;

// The saved words in their order: parameters 3, 4, 5, 1, 2.
constexpr u32 saved_param[5] = {2, 3, 4, 0, 1};

bool is_held(CpuContext* ctx, u32 port, u32 b) { return lbu(ctx, held(port, b)) != 0; }

void param_add(CpuContext* ctx, u32 n, u32 d) {
    const u32 at = camw::params[n - 1].current;
    sw(ctx, at, lw(ctx, at) + d);
    charge(ctx, 4);
}

// L3 and R3 of port 2 pressed (went down and held) while L3 and R3 of port 1
// are held.
bool switch_pressed(CpuContext* ctx) {
    charge(ctx, 12);
    return lbu(ctx, camw::went_down(port2, l3)) != 0 && is_held(ctx, port2, l3) &&
           lbu(ctx, camw::went_down(port2, r3)) != 0 && is_held(ctx, port2, r3) && is_held(ctx, port1, l3) &&
           is_held(ctx, port1, r3);
}

void save(CpuContext* ctx, u32 c) {
    for (u32 i = 0; i < 5; i++) sw(ctx, camw::free_camera_saved_params + 4 * i, lw(ctx, camw::params[saved_param[i]].current));
    sw(ctx, camw::free_camera_saved_heading, lh(ctx, c + cam::heading));
    sw(ctx, camw::free_camera_saved_obj_param, lw(ctx, c + cam::obj_param));
    charge(ctx, 21);
}

void restore(CpuContext* ctx, u32 c) {
    for (u32 i = 0; i < 5; i++) sw(ctx, camw::params[saved_param[i]].current, lw(ctx, camw::free_camera_saved_params + 4 * i));
    sh(ctx, c + cam::heading, lhu(ctx, camw::free_camera_saved_heading));
    sw(ctx, c + cam::obj_param, lw(ctx, camw::free_camera_saved_obj_param));
    charge(ctx, 21);
}

}  // namespace

// The select event: set on the update SELECT of port 1 goes down, never
// cleared here. The switch clears port 2's two went-down bytes and flips the
// free camera (the world hold follows it); switched off, the step ends;
// switched on, the parameters, the heading and the object parameter are
// saved first. While on: START of port 2 restores them; port 1's SQUARE,
// CIRCLE and TRIANGLE take the object parameter down by 1, up by 1 and to
// 256; port 2's direction pad, shoulders, TRIANGLE and CROSS move parameters
// 3, 5, 4, 2 and 1 and SQUARE and CIRCLE the heading, by 8 (32 with SELECT
// of port 2).
void free_camera_step(CpuContext* ctx, u32 c) {
    charge(ctx, 4);
    if (is_held(ctx, port1, camw::button::select)) {
        if (lw(ctx, camw::select_latch) != 0) sw(ctx, camw::select_event, 1);
        sw(ctx, camw::select_latch, 0);
        charge(ctx, 6);
    } else {
        sw(ctx, camw::select_latch, 1);
        charge(ctx, 3);
    }

    if (switch_pressed(ctx)) {
        sb(ctx, camw::went_down(port2, l3), 0);
        sb(ctx, camw::went_down(port2, r3), 0);
        const u32 on = lw(ctx, camw::free_camera_on) ^ 1;
        sw(ctx, camw::free_camera_on, on);
        sw(ctx, camw::free_camera_hold, on);
        charge(ctx, 10);
        if (on == 0) return;
        save(ctx, c);
    }
    charge(ctx, 3);
    if (lw(ctx, camw::free_camera_on) == 0) return;

    if (is_held(ctx, port2, start)) restore(ctx, c);
    charge(ctx, 3);
    {
        const u32 p = c + cam::obj_param;
        if (is_held(ctx, port1, square)) sw(ctx, p, lw(ctx, p) - 1);
        if (is_held(ctx, port1, circle)) sw(ctx, p, lw(ctx, p) + 1);
        if (is_held(ctx, port1, triangle)) sw(ctx, p, default_obj_param);
        charge(ctx, 15);
    }
    struct Control {
        u32 b, param;
        bool up;
    };
    static constexpr Control controls[] = {{left, 3, false}, {right, 3, true}, {up, 5, true},  {down, 5, false},
                                           {l1, 4, false},   {l2, 4, true},    {r1, 2, false}, {r2, 2, true},
                                           {triangle, 1, false}, {cross, 1, true}};
    for (const Control& k : controls) {
        const u32 d = is_held(ctx, port2, camw::button::select) ? coarse_step : fine_step;
        charge(ctx, 5);
        if (is_held(ctx, port2, k.b)) param_add(ctx, k.param, k.up ? d : 0u - d);
    }
    for (const bool adds : {true, false}) {
        const u32 d = is_held(ctx, port2, camw::button::select) ? coarse_step : fine_step;
        charge(ctx, 5);
        if (is_held(ctx, port2, adds ? square : circle)) {
            const u32 h = c + cam::heading;
            sh(ctx, h, (lhu(ctx, h) + (adds ? d : 0u - d)) & 0xfff);
            charge(ctx, 5);
        }
    }
}

}  // namespace camera_code
