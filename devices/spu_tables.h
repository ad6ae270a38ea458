// The SPU's interpolation tables: the console's Gaussian table, and the
// windowed-sinc tables of the 8-tap voice filter and the 16-tap input resampler.
#pragma once
#include "runtime/types.h"

extern const s16 gauss_table[512];
// Row n of the four Gaussian weights used together at phase n: entries
// 255-n, 511-n, 256+n and n, for the four samples oldest first.
extern s16 gauss_rows[256][4];
// Row p (phase p / 256) of 8 weights: taps at distances -3-c .. 4-c, each row summing to 1.
extern float sinc8_table[256][8];
// Row p of 16 weights: taps at distances -7-c .. 8-c.
extern float sinc16_table[256][16];

// Builds the Gaussian rows and the two sinc tables; later calls do nothing.
void spu_tables_init();
