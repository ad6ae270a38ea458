// GTE state beside its registers that the speculative run snapshots and
// restores: the vertex shadows of the screen FIFO and of RGB2, and the
// unrounded results of the last matrix-times-vector step.
#pragma once
#include "runtime/memory.h"

extern VertexShadow gte_sxy_shadow[3];  // beside SXY0-SXY2
extern VertexShadow gte_rgb2_shadow;    // beside RGB2
struct PreciseMac {
    double value[3];
    u8 valid;
};
extern PreciseMac precise_mac;
