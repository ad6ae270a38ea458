#include "render/hw_blend.h"

namespace {

constexpr HwBlendState states[11] = {
    {false, factor_one, factor_zero, factor_one, factor_zero, false},
    {true, factor_constant_alpha, factor_constant_alpha, factor_one, factor_zero, false},
    {true, factor_one, factor_one, factor_one, factor_zero, false},
    {true, factor_one, factor_one, factor_one, factor_zero, true},
    {true, factor_constant_alpha, factor_one, factor_one, factor_zero, false},
    {false, factor_one, factor_zero, factor_one, factor_zero, false},
    {true, factor_one_minus_dst_alpha, factor_dst_alpha, factor_one_minus_dst_alpha, factor_dst_alpha, false},
    {true, factor_one_minus_dst_alpha, factor_one, factor_zero, factor_one, false},
    {true, factor_one_minus_dst_alpha, factor_one, factor_zero, factor_one, true},
    {true, factor_dst_alpha, factor_one_minus_dst_alpha, factor_zero, factor_one, false},
    {true, factor_dst_alpha, factor_one, factor_zero, factor_one, false},
};

}  // namespace

const HwBlendState& hw_blend_state(int index) { return states[index >= 0 && index <= 10 ? index : 0]; }

HwPassPlan hw_pass_plan(const HwBatchKey& k) {
    HwPassPlan p{1, k.mask_only == 1 ? 9 : k.check_mask == 1 ? 6 : 0, 0, 0.0f};
    if (!k.semi) return p;
    p.passes = 2;
    if (k.blend == 1 && k.mask_only == 1) p.second_state = 10;
    else if (k.check_mask == 1 && (k.blend == 1 || k.blend == 2)) p.second_state = k.blend == 1 ? 7 : 8;
    else p.second_state = 1 + (k.blend & 3);
    p.constant_alpha = k.blend == 0 ? 0.5f : 0.25f;
    return p;
}
