#include "game/object_core/object_constants.h"

using namespace kit;
namespace oc = object_constants;

namespace {

// Fifteen 16-byte vectors from 0x800ffea0: x = 0, then y and z; the fourth
// word is not written.
constexpr u32 offsets_start = 0x800ffea0;
constexpr u32 offsets[15][2] = {
    {0xfff92000, 0x00000000}, {0xfff9c000, 0x00000000}, {0x00064000, 0xf92a0000}, {0xffe7a000, 0x00320000},
    {0xfff1f000, 0x00320000}, {0xfff9c000, 0xffed4000}, {0xff736000, 0x00190000}, {0xfff9c000, 0xffce0000},
    {0xffbb4000, 0x00514000}, {0xfff9c000, 0x00000000}, {0xfff6a000, 0x0028a000}, {0xfff9c000, 0x00000000},
    {0xfff60000, 0xffc4a000}, {0xfff9c000, 0x00000000}, {0xffe70000, 0x00000000},
};

// Four triples of halfwords and one of bytes in the small-data area.
struct Triple {
    u32 at, width;
    s32 x, y, z;
};
constexpr Triple triples[5] = {
    {0x800ffbec, 2, 600, 0, 600}, {0x800ffbf4, 1, 3, 0, 3},   {0x800ffbfc, 2, 0, 0, 25},
    {0x800ffc04, 2, 0, 0, 30},    {0x800ffc0c, 2, 25, 0, 50},
};

}  // namespace

// No arguments: the vectors and triples above, exactly.
void object_core_constants_init(CpuContext* ctx) {
    for (u32 i = 0; i < 15; i++) {
        const u32 v = offsets_start + 16 * i;
        sw(ctx, v + 0, 0);
        sw(ctx, v + 4, offsets[i][0]);
        sw(ctx, v + 8, offsets[i][1]);
    }
    for (const Triple& t : triples) {
        const s32 e[3] = {t.x, t.y, t.z};
        for (u32 k = 0; k < 3; k++) {
            if (t.width == 2) {
                sh(ctx, t.at + 2 * k, u32(e[k]));
            } else {
                sb(ctx, t.at + k, u32(e[k]));
            }
        }
    }
    charge(ctx, 126);
}

// No arguments: the zero Vec3 at 0x800a71cc and the zero ShortVec3 at
// 0x800ff5e4.
void zero_vectors_init(CpuContext* ctx) {
    for (u32 k = 0; k < 3; k++) sw(ctx, oc::zero_vector + 4 * k, 0);
    for (u32 k = 0; k < 3; k++) sh(ctx, oc::zero_angles + 2 * k, 0);
    charge(ctx, 10);
}
