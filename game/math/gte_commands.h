// The GTE command words the maths routines issue, by what they compute. sf
// set shifts the sums right by 12; lm set clamps IR to 0..32767.
#pragma once
#include "runtime/types.h"

namespace gtecmd {

// MVMVA, sf set, IR clamped to -32768..32767.
constexpr u32 rt_v0_tr = 0x00480012;  // RT x V0 + TR
constexpr u32 rt_v0 = 0x00486012;     // RT x V0
constexpr u32 rt_v1 = 0x0048e012;
constexpr u32 rt_v2 = 0x00496012;
constexpr u32 rt_ir_tr = 0x00498012;  // RT x IR + TR
constexpr u32 rt_ir = 0x0049e012;     // RT x IR
constexpr u32 l_v0 = 0x004a6012;      // L x V0
constexpr u32 l_v1 = 0x004ae012;
constexpr u32 l_v2 = 0x004b6012;
constexpr u32 l_ir_bk = 0x004ba012;   // L x IR + BK
constexpr u32 lcm_ir = 0x004de012;    // LCM x IR
// MVMVA, sf and lm set.
constexpr u32 l_v0_bk_lm = 0x004a2412;  // L x V0 + BK
constexpr u32 l_v1_bk_lm = 0x004aa412;  // L x V1 + BK
constexpr u32 lcm_v0_lm = 0x004c6412;   // LCM x V0
constexpr u32 lcm_v1_lm = 0x004ce412;   // LCM x V1

constexpr u32 rtps = 0x00180001;   // project V0, sf set
constexpr u32 rtpt = 0x00280030;   // project V0, V1 and V2, sf set
constexpr u32 avsz4 = 0x0168002e;  // OTZ = ZSF4 x (SZ0 + SZ1 + SZ2 + SZ3)
constexpr u32 nclip = 0x01400006;  // MAC0 = the screen FIFO's winding
constexpr u32 op = 0x0178000c;     // outer product of RT's diagonal and IR, sf set
constexpr u32 sqr = 0x00a00428;    // IR squared, no shift, lm set
constexpr u32 gpf = 0x0198003d;    // IR0 x IR, sf set
constexpr u32 gpl = 0x01a8003e;    // MAC + IR0 x IR, sf set
constexpr u32 dpcs = 0x00780010;   // RGBC cued toward the far colour by IR0
constexpr u32 dpct = 0x00f8002a;   // RGB0-RGB2 cued the same way

}  // namespace gtecmd
