// Stand-ins until the particles land: the emitter's setters keep nothing;
// particle_spawn (a0 = an 88-byte light object, a1 = position, a2 = speed,
// a3 = word, sp+16 = bound) builds nothing and returns a0.
#include "game/lights/particles.h"

using namespace kit;

void particle_emitter_direction_set(CpuContext* ctx) { charge(ctx, 2); }
void particle_emitter_spread_set(CpuContext* ctx) { charge(ctx, 2); }
void particle_emitter_size_set(CpuContext* ctx) { charge(ctx, 2); }
void particle_emitter_rgb_set(CpuContext* ctx) { charge(ctx, 2); }
void particle_emitter_rgb2_set(CpuContext* ctx) { charge(ctx, 2); }

void particle_spawn(CpuContext* ctx) {
    move(ctx, v0, a0);
    charge(ctx, 2);
}
