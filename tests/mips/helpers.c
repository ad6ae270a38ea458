/* What the compiler expects of a C library on a bare console: block copies and
   fills, and 64-bit division (the R3000 divides only 32-bit numbers). */

typedef unsigned int word;
typedef unsigned long long dword;

void* memcpy(void* dst, const void* src, word n) {
    unsigned char* d = dst;
    const unsigned char* s = src;
    while (n--) *d++ = *s++;
    return dst;
}

void* memset(void* dst, int c, word n) {
    unsigned char* d = dst;
    while (n--) *d++ = (unsigned char)c;
    return dst;
}

/* Shift-and-subtract division; a divisor of 0 gives all ones and the dividend
   back as the remainder. */
static dword udivmod(dword n, dword d, dword* rem) {
    if (d == 0) {
        *rem = n;
        return ~0ull;
    }
    dword q = 0, r = 0;
    for (int i = 63; i >= 0; i--) {
        r = (r << 1) | ((n >> i) & 1);
        if (r >= d) {
            r -= d;
            q |= 1ull << i;
        }
    }
    *rem = r;
    return q;
}

dword __udivdi3(dword n, dword d) {
    dword r;
    return udivmod(n, d, &r);
}

dword __umoddi3(dword n, dword d) {
    dword r;
    udivmod(n, d, &r);
    return r;
}

long long __divdi3(long long n, long long d) {
    dword r;
    dword q = udivmod(n < 0 ? 0 - (dword)n : (dword)n, d < 0 ? 0 - (dword)d : (dword)d, &r);
    return (n < 0) != (d < 0) ? (long long)(0 - q) : (long long)q;
}

long long __moddi3(long long n, long long d) {
    dword r;
    udivmod(n < 0 ? 0 - (dword)n : (dword)n, d < 0 ? 0 - (dword)d : (dword)d, &r);
    return n < 0 ? (long long)(0 - r) : (long long)r;
}
