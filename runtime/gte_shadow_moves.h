// Vertex shadows through the GTE's register moves: the screen FIFO
// (SXY0-SXY2, the SXYP push port) and RGB2 keep a shadow each, which MFC2,
// MTC2, LWC2 and SWC2 carry to and from general registers and memory words.
#pragma once
#include "runtime/types.h"

// True for the registers that carry a shadow: SXY0-SXY2, SXYP and RGB2.
inline bool gte_reg_shadowed(u32 reg) { return (reg >= 12 && reg <= 15) || reg == 22; }

// MFC2: general register gpr takes the shadow of GTE register reg.
void gte_mfc2_shadow(u32 gpr, u32 reg);
// MTC2: GTE register reg (12-15) takes the shadow of general register gpr.
void gte_mtc2_shadow(u32 reg, u32 gpr);
// SWC2: the word at addr (RAM or scratchpad) takes the shadow of GTE register reg.
void gte_swc2_shadow(u32 reg, u32 addr);
// LWC2: GTE register reg (12-15) takes the shadow of the word at addr.
void gte_lwc2_shadow(u32 reg, u32 addr);
