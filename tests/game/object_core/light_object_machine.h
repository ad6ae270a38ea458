// Light objects for tests of the object core's light-object classes: blocks
// laid out at chosen addresses, the lists walked by their links, and a frame
// list in the game's layout.
#pragma once
#include <vector>

#include "game/object_core/light_object.h"
#include "tests/game/math/math_machine.h"
#include "tests/game/object_core/object_machine.h"

namespace light_test {

namespace lo = light_object;
using object_test::block;

// The object machine with the game's square-root table laid out, for the
// routines that measure lengths.
inline CpuContext* light_machine() {
    CpuContext* ctx = object_test::object_machine();
    math_test::math_tables_lay_out();
    return ctx;
}

// A cleared light-object block of `size` bytes at `at`. Returns `at`.
inline u32 lobj_put(u32 at, u32 size = 0x100) {
    for (u32 i = 0; i < size; i += 4) ram_write32(at + i, 0);
    return at;
}

// The list at `head` by its next links (at most 64 objects), with 0xdead0000
// appended where an object's previous link disagrees with the walk.
inline std::vector<u32> lobj_list(u32 head) {
    std::vector<u32> out;
    u32 previous = 0;
    for (u32 o = ram_read32(head); o != 0 && out.size() < 64; o = ram_read32(o + lo::next)) {
        if (ram_read32(o + lo::previous) != previous) {
            out.push_back(0xdead0000);
            break;
        }
        out.push_back(o);
        previous = o;
    }
    return out;
}

// A frame list at `at` in the loaded layout (8-byte name, count word, then
// `count` frames of 8 bytes whose word +4 is image + 0x100 x frame). Returns
// the address of its first frame.
inline u32 frame_list_put(u32 at, u32 count, u32 image = 0x80170000) {
    for (u32 i = 0; i < 8; i++) ram_write8(at + i, u8("FRAMES\0\0"[i]));
    ram_write32(at + 8, count);
    for (u32 k = 0; k < count; k++) {
        ram_write32(at + 12 + 8 * k, 0x00100010 + k);
        ram_write32(at + 12 + 8 * k + 4, image + 0x100 * k);
    }
    return at + 12;
}

inline s32 word(u32 addr) { return s32(ram_read32(addr)); }

}  // namespace light_test
