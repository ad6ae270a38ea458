// Operations on the IR vector (GTE IR1-IR3) that world drawing chains one
// after another: rotate by a matrix, cross with a vector, scale, length,
// normalise, and a point plus a scaled direction. The caller loads IR first
// and reads IR or MAC afterwards.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80085c94, render_rotate_vector)
MIPS_FN(0x80085cd4, render_rotate_v0)
MIPS_FN(0x80085d14, render_ir_length)
MIPS_FN(0x80085d30, render_cross_product)
MIPS_FN(0x80085d64, render_ir_normalize)
MIPS_FN(0x80085dbc, render_ir_scale)
MIPS_FN(0x80085dd8, render_point_along_ir)
