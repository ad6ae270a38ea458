// The voices' inner loop in four lanes and, on CPUs with AVX2, in eight.
#include <cstring>

#include "devices/spu_envelope.h"
#include "devices/spu_lanes.h"
#include "devices/spu_state.h"
#include "devices/spu_tables.h"

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define SPU_WIDE_LANES 1
#include <immintrin.h>
#endif

namespace {
namespace narrow {
#include "devices/spu_voice_kernel.h"
}  // namespace narrow
}  // namespace

#if SPU_WIDE_LANES
#pragma GCC push_options
#pragma GCC target("avx2")
#include "devices/spu_lanes_wide.h"
namespace {
namespace wide {
#include "devices/spu_voice_kernel.h"
}  // namespace wide
}  // namespace
#pragma GCC pop_options

bool spu_wide_lanes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#else
bool spu_wide_lanes = false;
#endif

void spu_voices_run(MixChunk& chunk, s32 mode) {
#if SPU_WIDE_LANES
    if (spu_wide_lanes) return wide::voices_run_mode<v8i, v8f>(chunk, mode);
#endif
    narrow::voices_run_mode<v4i, v4f>(chunk, mode);
}
