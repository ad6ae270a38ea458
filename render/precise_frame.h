// Once per game frame, from the game's camera while it is the camera of the
// frame being drawn: the player's position on screen (for mouse aim), and for
// frame interpolation a capture of the camera with the transform that carries
// a point from the current camera's view into the previous one's, and whether
// the camera moved on continuously or cut.
#pragma once
#include "render/player_position.h"
#include "runtime/cpu_context.h"

// The player list's head word (0: no player); the player's position is three
// s32 at +4, +8, +12 in 20.12 fixed point.
constexpr u32 player_list_word = 0x800ff5a0;

struct CameraCapture {
    double rot[9];  // the camera rotation as the game holds it (4096 = 1.0)
    double pos[3];  // the camera position in world units
    float ofs_x, ofs_y;
    float h;
    float xs;
};

struct PreciseFrame {
    u8 player_done = 0;
    u8 player_valid = 0;
    float player_x = 0.0f, player_y = 0.0f;
    CameraCapture current{}, previous{};
    u8 current_valid = 0, previous_valid = 0;
    double m[9] = {};  // current view to previous view, row-major
    double t[3] = {};
    u8 cut = 0, continuous = 0;
};
extern PreciseFrame precise_frame;

// The player's screen position once per frame, and the camera capture while
// frame interpolation records; neither in a speculative run or while the GTE
// records its projections.
void precise_frame_capture(CpuContext* ctx);
// Starts the next game frame: the player is projected again, the capture
// turns over and the vertex cache starts a new generation.
void precise_frame_reset();
