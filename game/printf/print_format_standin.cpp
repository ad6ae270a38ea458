// Stand-in until formatted output lands: a0 = buffer, a1 = format; the buffer
// is left an empty text.
#include "game/printf/print_format.h"

using namespace kit;

void print_format(CpuContext* ctx) {
    sb(ctx, ctx->r[a0], 0);
    charge(ctx, 2);
}
