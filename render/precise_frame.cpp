#include "render/precise_frame.h"

#include <cmath>

#include "render/precise_view.h"
#include "render/vertex_cache.h"
#include "runtime/game_memory.h"
#include "runtime/gte_capture.h"
#include "runtime/render_hooks.h"
#include "runtime/speculative_run.h"

PreciseFrame precise_frame;

namespace {

// A camera move between frames beyond this many world units (summed over the
// axes) is a cut; so is a turn that moves an element of M this far from the identity.
constexpr double cut_distance = 3000.0;
constexpr double cut_turn = 0.45;

bool recording_projections() { return gte_capture.mode == capture_record; }

void player_position(CpuContext* ctx, const PreciseView& view) {
    PreciseFrame& f = precise_frame;
    f.player_done = 1;
    f.player_valid = 0;
    const u32 player = game_read32(ctx, player_list_word);
    if (player == 0) return;
    double p[3];
    for (u32 i = 0; i < 3; i++) p[i] = double(s32(game_read32(ctx, player + 4 + 4 * i))) / 4096.0;
    p[1] -= 48.0;  // a point above the feet
    const PreciseVertex v = precise_project(view, p[0], p[1], p[2]);
    f.player_x = v.screen_x;
    f.player_y = v.screen_y;
    f.player_valid = v.depth > 0.0f;
}

// The inverse by cofactors; all zero when the determinant is 1e-9 or less in magnitude.
void invert(const double* a, double* out) {
    const double c0 = a[4] * a[8] - a[5] * a[7], c1 = a[5] * a[6] - a[3] * a[8], c2 = a[3] * a[7] - a[4] * a[6];
    const double det = a[0] * c0 + a[1] * c1 + a[2] * c2;
    if (!(std::fabs(det) > 1e-9)) {
        for (int i = 0; i < 9; i++) out[i] = 0.0;
        return;
    }
    const double k = 1.0 / det;
    out[0] = c0 * k;
    out[1] = (a[2] * a[7] - a[1] * a[8]) * k;
    out[2] = (a[1] * a[5] - a[2] * a[4]) * k;
    out[3] = c1 * k;
    out[4] = (a[0] * a[8] - a[2] * a[6]) * k;
    out[5] = (a[2] * a[3] - a[0] * a[5]) * k;
    out[6] = c2 * k;
    out[7] = (a[1] * a[6] - a[0] * a[7]) * k;
    out[8] = (a[0] * a[4] - a[1] * a[3]) * k;
}

void camera_capture(const PreciseView& view) {
    PreciseFrame& f = precise_frame;
    CameraCapture& c = f.current;
    for (int i = 0; i < 9; i++) c.rot[i] = view.rot[i];
    for (int i = 0; i < 3; i++) c.pos[i] = view.cam[i];
    c.ofs_x = view.ofs_x;
    c.ofs_y = view.ofs_y;
    c.h = view.h;
    c.xs = view.xs;
    f.current_valid = 1;
    f.continuous = 0;
    if (!f.previous_valid) return;
    const CameraCapture& p = f.previous;
    double inv[9];
    invert(c.rot, inv);
    double moved = 0.0;
    double delta[3];
    for (int i = 0; i < 3; i++) {
        delta[i] = c.pos[i] - p.pos[i];
        moved += std::fabs(delta[i]);
    }
    bool turned = false;
    for (int r = 0; r < 3; r++) {
        for (int col = 0; col < 3; col++) {
            double sum = 0.0;
            for (int k = 0; k < 3; k++) sum += p.rot[3 * r + k] * inv[3 * k + col];
            f.m[3 * r + col] = sum;
            turned |= std::fabs(sum - (r == col ? 1.0 : 0.0)) > cut_turn;
        }
        f.t[r] = (p.rot[3 * r] * delta[0] + p.rot[3 * r + 1] * delta[1] + p.rot[3 * r + 2] * delta[2]) / 4096.0;
    }
    f.cut = moved > cut_distance || turned;
    f.continuous = !f.cut;
}

}  // namespace

void precise_frame_capture(CpuContext* ctx) {
    PreciseFrame& f = precise_frame;
    if (in_speculative_run() || recording_projections()) return;
    const bool player = !f.player_done;
    const bool camera = vertex_cache_enabled && !f.current_valid;
    if (!player && !camera) return;
    const PreciseView view = precise_view_build(ctx);
    if (player) player_position(ctx, view);
    if (camera) camera_capture(view);
}

bool player_screen_position(float& x, float& y) {
    x = precise_frame.player_x;
    y = precise_frame.player_y;
    return precise_frame.player_valid;
}

void precise_frame_reset() {
    PreciseFrame& f = precise_frame;
    f.player_done = 0;
    vertex_cache_new_frame();
    f.previous = f.current;
    f.previous_valid = f.current_valid;
    f.current_valid = 0;
    f.cut = 0;
    f.continuous = 0;
}
