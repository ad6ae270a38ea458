/* A compiled workload for the interpreter: sorting, checksums, divisions, a
   switch that becomes a jump table, calls through function pointers,
   recursion, 64-bit arithmetic, unaligned fields and byte and halfword
   traffic. program_entry(out) writes its results at out and returns a
   checksum of them. The same source builds natively for the expected values,
   so it uses only types whose sizes agree on both. */

typedef unsigned int word;
typedef unsigned long long dword;

struct __attribute__((packed)) Packed {
    unsigned char tag;
    word value;
    unsigned short half;
    int signed_value;
};

static word lcg_state;

static word lcg_next(void) {
    lcg_state = lcg_state * 1103515245u + 12345u;
    return lcg_state >> 8;
}

static void insertion_sort(int* v, int n) {
    for (int i = 1; i < n; i++) {
        int x = v[i];
        int j = i - 1;
        while (j >= 0 && v[j] > x) {
            v[j + 1] = v[j];
            j--;
        }
        v[j + 1] = x;
    }
}

static word crc32(const unsigned char* p, int n) {
    static word table[256];
    if (!table[1]) {
        for (word i = 0; i < 256; i++) {
            word c = i;
            for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
    }
    word c = 0xFFFFFFFFu;
    for (int i = 0; i < n; i++) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

static int classify(int x) {
    switch (x & 15) {
        case 0: return x * 3;
        case 1: return x - 7;
        case 2: return x ^ 0x55;
        case 3: return x << 2;
        case 4: return -x;
        case 5: return x / 3;
        case 6: return x % 5;
        case 7: return x | 0x100;
        case 8: return x & 0xF0F;
        case 9: return x + 1000;
        case 10: return x >> 1;
        case 11: return 11;
        default: return x * x;
    }
}

static int add_op(int a, int b) { return a + b; }
static int sub_op(int a, int b) { return a - b; }
static int mul_op(int a, int b) { return a * b; }
static int div_op(int a, int b) { return b ? a / b : 0; }
static int mod_op(int a, int b) { return b ? a % b : 0; }
static int (*const ops[5])(int, int) = {add_op, sub_op, mul_op, div_op, mod_op};

static int ackermann(int m, int n) {
    if (m == 0) return n + 1;
    if (n == 0) return ackermann(m - 1, 1);
    return ackermann(m - 1, ackermann(m, n - 1));
}

static int fib(int n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }

static int format_decimal(char* out, int v) {
    char tmp[12];
    int n = 0;
    word u = v < 0 ? 0u - (word)v : (word)v;
    do {
        tmp[n++] = (char)('0' + u % 10);
        u /= 10;
    } while (u);
    int len = 0;
    if (v < 0) out[len++] = '-';
    while (n) out[len++] = tmp[--n];
    out[len] = 0;
    return len;
}

word program_entry(word* out) {
    word* o = out;
    lcg_state = 20260101u;

    int values[64];
    for (int i = 0; i < 64; i++) values[i] = (int)lcg_next() - (1 << 23);
    insertion_sort(values, 64);
    for (int i = 0; i < 64; i += 4) *o++ = (word)values[i];

    unsigned char bytes[300];
    for (int i = 0; i < 300; i++) bytes[i] = (unsigned char)lcg_next();
    *o++ = crc32(bytes, 300);

    for (int i = 0; i < 40; i++) {
        int a = (int)lcg_next() - (1 << 23);
        int b = (int)(lcg_next() & 0x3FF) - 512;
        *o++ = (word)ops[i % 5](a, b);
        *o++ = (word)classify(a);
        if (b) {
            *o++ = (word)a / (word)b;
            *o++ = (word)a % (word)b;
        }
    }

    *o++ = (word)ackermann(2, 3);
    *o++ = (word)fib(15);

    dword acc = 0x0123456789ABCDEFull;
    for (int i = 0; i < 20; i++) {
        dword m = (dword)lcg_next() * (dword)lcg_next();
        acc = acc * 6364136223846793005ull + m;
        acc ^= acc >> 29;
        dword q = acc / (m | 1);
        dword r = acc % ((dword)lcg_next() + 3);
        long long s = (long long)acc / -((long long)(lcg_next() & 0xFFFF) + 1);
        *o++ = (word)q;
        *o++ = (word)(q >> 32);
        *o++ = (word)r;
        *o++ = (word)s;
        *o++ = (word)((dword)s >> 32);
    }
    *o++ = (word)acc;
    *o++ = (word)(acc >> 32);

    unsigned char raw[64];
    for (int i = 0; i < 64; i++) raw[i] = (unsigned char)(i * 37 + 11);
    for (int off = 1; off < 9; off++) {
        struct Packed* p = (struct Packed*)(raw + off);
        p->value += 0x01010101u * (word)off;
        p->half = (unsigned short)(p->half ^ 0xA5A5u);
        p->signed_value = -p->signed_value;
        *o++ = p->value;
        *o++ = p->half;
        *o++ = (word)p->signed_value;
        *o++ = p->tag;
    }
    *o++ = crc32(raw, 64);

    signed char sc[16];
    short sh[16];
    for (int i = 0; i < 16; i++) {
        sc[i] = (signed char)(lcg_next() & 0xFF);
        sh[i] = (short)(lcg_next() & 0xFFFF);
    }
    int sum = 0;
    for (int i = 0; i < 16; i++) sum += sc[i] * sh[15 - i];
    *o++ = (word)sum;

    char text[16];
    int len = format_decimal(text, -1234567);
    *o++ = (word)len;
    for (int i = 0; i < len; i++) *o++ = (word)(unsigned char)text[i];

    word check = 0;
    for (word* p = out; p < o; p++) check = check * 31u + *p;
    *o++ = check;
    return check;
}
