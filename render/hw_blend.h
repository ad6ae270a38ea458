// Blend states and the passes with which both back ends draw a batch.
#pragma once
#include "render/hw_types.h"

enum HwBlendFactor : u8 { factor_zero, factor_one, factor_constant_alpha, factor_dst_alpha, factor_one_minus_dst_alpha };

struct HwBlendState {
    bool enabled;
    HwBlendFactor src_rgb, dst_rgb, src_alpha, dst_alpha;
    bool reverse_subtract;  // colour only; alpha always adds
};

// States 0-10 (5 is unused and equals 0). The mask bit lives in the destination
// alpha: 6-8 leave masked pixels alone, 9-10 touch only masked pixels.
const HwBlendState& hw_blend_state(int index);

// How a batch is drawn: one pass with the first state and shader pass 0, or,
// for a semi-transparent batch, the opaque texels with the first state (pass 1)
// and the semi-transparent ones with the second state (pass 2).
struct HwPassPlan {
    int passes;
    int first_state;
    int second_state;
    float constant_alpha;
};
HwPassPlan hw_pass_plan(const HwBatchKey& key);
