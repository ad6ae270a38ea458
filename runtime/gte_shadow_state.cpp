#include "runtime/gte_shadow_state.h"

VertexShadow gte_sxy_shadow[3];
VertexShadow gte_rgb2_shadow;
PreciseMac precise_mac;
