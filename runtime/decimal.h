// Decimal numbers read as the C library's atol and strtoull read them (leading
// blanks, an optional sign, digits up to the first non-digit; no digits give 0),
// without undefined behaviour: values out of range saturate.
#pragma once
#include <cerrno>
#include <cstdlib>

#include "runtime/types.h"

inline s64 parse_decimal_s64(const char* text) {
    int saved = errno;
    long long v = std::strtoll(text, nullptr, 10);
    errno = saved;
    return s64(v);
}

inline u64 parse_decimal_u64(const char* text) {
    int saved = errno;
    unsigned long long v = std::strtoull(text, nullptr, 10);
    errno = saved;
    return u64(v);
}
