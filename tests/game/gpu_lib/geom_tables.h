// The geometry library's three game tables, made from their definitions:
// square roots round(512 sqrt(m)) and inverse roots round(32768 / sqrt(m))
// of the mantissas 64..255, and the angles round(atan(q / 1024) x 4096 / 2 pi)
// of the ratios q = 0..1024.
#pragma once
#include <cmath>
#include <numbers>

#include "game/gpu_lib/geom_words.h"
#include "runtime/memory.h"

namespace geom_test {

inline s16 sqrt_entry(u32 m) { return s16(std::lround(512.0 * std::sqrt(double(m)))); }
inline s16 inv_sqrt_entry(u32 m) { return s16(std::lround(32768.0 / std::sqrt(double(m)))); }
inline s16 atan_entry(u32 q) { return s16(std::lround(std::atan(q / 1024.0) * 4096.0 / (2 * std::numbers::pi))); }

inline void geom_tables_lay_out() {
    for (u32 m = 64; m < 256; m++) {
        ram_write16(geom::sqrt_table + 2 * (m - 64), u16(sqrt_entry(m)));
        ram_write16(geom::inv_sqrt_table + 2 * (m - 64), u16(inv_sqrt_entry(m)));
    }
    for (u32 q = 0; q <= 1024; q++) ram_write16(geom::atan_table + 2 * q, u16(atan_entry(q)));
}

}  // namespace geom_test
