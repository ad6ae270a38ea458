// The camera update's machine: Camera I's machine and camera object, the
// mode table made with one mode per case (modes 2, 3 and 4 to the view set-up
// and the two tracking cases, every other mode to the point where they
// rejoin), the first two camera parameters set, the wall probes off, and a
// focus target standing by.
#pragma once
#include <vector>

#include "game/camera/camera_update.h"
#include "tests/game/camera/camera_machine.h"

namespace camera_test {

constexpr u32 label_view = 0x800790a4, label_track = 0x800790b8, label_near = 0x800790d0, label_rejoin = 0x800790e0;
constexpr s32 mode_view = 2, mode_track = 3, mode_near = 4, mode_rejoin = 5;
constexpr u32 focus = 0x80100c00;  // a boss

constexpr V3 followed_at{units(10), units(-5), units(20)};

inline void mode_table_lay_out() {
    for (u32 m = camw::first_mode; m <= camw::last_mode; m++) {
        const u32 label = m == u32(mode_view) ? label_view : m == u32(mode_track) ? label_track : m == u32(mode_near) ? label_near : label_rejoin;
        ram_write32(camw::mode_table + 4 * (m - camw::first_mode), label);
    }
}

inline CpuContext* update_machine(s32 mode = mode_view) {
    CpuContext* ctx = camera_machine();
    camera_lay_out(followed, followed_at);
    actor_place(focus, {units(10), units(-5), units(-1500)});
    mode_table_lay_out();
    put_word(camw::params[0].current, 1000);
    put_word(camw::params[1].current, -300);
    put_word(camera + cam::side_probe_length, 0);
    put_word(camera + cam::rear_probe_length, 0);
    put_word(camera + cam::mode, mode);
    return ctx;
}

inline void update(CpuContext* ctx) { run(ctx, camera_update_addr, camera); }

// The whole of RAM.
inline std::vector<u8> ram_copy() { return std::vector<u8>(ram, ram + ram_size); }

}  // namespace camera_test
