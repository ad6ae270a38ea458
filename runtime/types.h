// Fixed-width integer names used across the whole program.
#pragma once
#include <cstddef>
#include <cstdint>

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using s8 = std::int8_t;
using s16 = std::int16_t;
using s32 = std::int32_t;
using s64 = std::int64_t;

#if defined(__GNUC__)
#define CVX_LIKELY(x) __builtin_expect(!!(x), 1)
#define CVX_UNLIKELY(x) __builtin_expect(!!(x), 0)
#define CVX_NOINLINE __attribute__((noinline))
#define CVX_COLD __attribute__((cold, noinline))
#else
#define CVX_LIKELY(x) (x)
#define CVX_UNLIKELY(x) (x)
#define CVX_NOINLINE
#define CVX_COLD
#endif
