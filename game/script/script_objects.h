// Script objects: model objects that level scripts place, show and hide by id.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80076b78, script_obj_show)
MIPS_FN(0x80076bc4, script_obj_hide)
MIPS_FN(0x80076c10, script_obj_create)
MIPS_FN(0x80076ca8, script_obj_dtor)
MIPS_FN(0x80076d1c, script_obj_update)

namespace script_object {

constexpr u32 class_record = 0x800a3d24;
constexpr u32 list = 0x800ff8a0;            // newest first; 0 for none
constexpr u32 count = 0x800ff8a4;           // u16: live script objects
constexpr u32 model_set_name = 0x800ff62c;  // the name scripts chose last
constexpr u32 size = 300;
constexpr u32 id = 296;                     // u16
constexpr u32 rotation_step = 132;          // ShortVec3

}  // namespace script_object
