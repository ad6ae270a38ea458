// Two sprite classes with lists of their own: the attached effect (class
// 0x800a1cd8 on list 0x800ff438) with its width and height scales, fixed
// ordering-table entry, blend bits and palette override, and the plain
// sprite of class 0x800a1cc0 on list 0x800ff43c.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80034d88, attached_effect_create)
MIPS_FN(0x80034de8, attached_effect_destroy)
MIPS_FN(0x80034e4c, lobj_kind_1cc0_create)
MIPS_FN(0x80034e90, lobj_kind_1cc0_destroy)

namespace attached_effect {

constexpr u32 class_record = 0x800a1cd8;
constexpr u32 list = 0x800ff438;
constexpr u32 marker = 102;       // s16, 1
constexpr u32 scales = 104;       // u16 width, u16 height, 4096 = 1.0
constexpr u32 fixed_slot = 108;   // u8, 0: by depth
constexpr u32 blend_bits = 109;   // u8, the texture page's blend bits >> 16
constexpr u32 palette = 110;      // u16, 0: the frame's own

constexpr u32 plain_class = 0x800a1cc0;
constexpr u32 plain_list = 0x800ff43c;

}  // namespace attached_effect
