// Stand-ins until the multi-part objects land: the block is the object as it
// is, and its points, radii and colours are not kept.
#include "game/lights/multipart.h"

void multipart_base_init(CpuContext* ctx) { kit::set(ctx, kit::v0, ctx->r[kit::a0]); }
void multipart_points_set_odd(CpuContext*) {}
void multipart_points_set_even(CpuContext*) {}
void multipart_row_set(CpuContext*) {}
void multipart_code_colour_set(CpuContext*) {}
void multipart_colour_set_all(CpuContext*) {}
void multipart_row_colour_set(CpuContext*) {}
