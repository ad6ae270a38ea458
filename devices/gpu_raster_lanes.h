// The rasteriser's span kernel: eight pixels of a span at a time, each in a
// lane, with the same rules as the single pixel write. Included twice by
// gpu_raster.cpp: once for every x86-64 CPU and once, inside an AVX2 region
// with GPU_RASTER_WIDE set, for CPUs that have AVX2 (where the texel reads are
// gathers). Needs PrimSetup, Kernels and the lane types from gpu_raster.cpp.

[[gnu::always_inline]] inline Lanes splat(s32 x) {
#if GPU_RASTER_WIDE
    return Lanes(_mm256_set1_epi32(x));
#else
    return Lanes{} + x;
#endif
}
[[gnu::always_inline]] inline Fixed splat_fixed(u32 x) { return Fixed(splat(s32(x))); }
[[gnu::always_inline]] inline Lanes pick(Lanes m, Lanes a, Lanes b) { return (m & a) | (~m & b); }

// VRAM pixels at the lane indices.
[[gnu::always_inline]] inline Lanes vram_read(Lanes at) {
#if GPU_RASTER_WIDE
    const __m256i words = _mm256_i32gather_epi32(reinterpret_cast<const int*>(gpu_vram), __m256i(at >> 1), 4);
    return Lanes(_mm256_srlv_epi32(words, __m256i((at & 1) << 4))) & 0xFFFF;
#else
    Lanes out;
    for (int j = 0; j < 8; j++) out[j] = gpu_vram[at[j]];
    return out;
#endif
}

// A texel channel t (0-31) modulated by a colour channel c (0-255):
// min(t * 8 * c >> 7, 255) >> 3, which is min(t * c >> 7, 31). The product
// fits 16 bits, so the halves multiply on their own.
[[gnu::always_inline]] inline Lanes modulate_channel(Lanes t, Lanes c) {
    const Lanes m = Lanes(HalfLanes(t) * HalfLanes(c)) >> 7;
    return m > 31 ? 31 : m;
}

// Blending on the three 5-bit channels spread into 10-bit fields of a lane.
[[gnu::always_inline]] inline Lanes spread(Lanes c) { return (c & 0x1F) | ((c & 0x3E0) << 5) | ((c & 0x7C00) << 10); }
[[gnu::always_inline]] inline Lanes gather_fields(Lanes s) { return (s & 0x1F) | ((s >> 5) & 0x3E0) | ((s >> 10) & 0x7C00); }
[[gnu::always_inline]] inline Lanes carry_fields(Lanes s) {
    const Lanes over = s & lane_carries;
    return over - (over >> 5);
}
[[gnu::always_inline]] inline Lanes blend(Lanes back, Lanes front, u32 mode) {
    const Lanes b = spread(back), f = spread(front);
    Lanes out;
    switch (mode) {
        case 0: out = ((b + f) >> 1) & lane_bits; break;
        case 1: {
            const Lanes s = b + f;
            out = (s | carry_fields(s)) & lane_bits;
            break;
        }
        case 2: {
            const Lanes d = b + lane_carries - f;
            out = d & carry_fields(d);
            break;
        }
        default: {
            const Lanes s = b + ((f >> 2) & lane_bits);
            out = (s | carry_fields(s)) & lane_bits;
            break;
        }
    }
    return gather_fields(out) | (front & 0x8000);
}

// Eight pixels at dst: `live` marks the lanes inside the span; u and v are
// texture coordinates before the window, r, g and b colour channels 0-255.
// Tex is -1 for no texture, else the colour depth.
template <int Tex, bool Raw>
[[gnu::always_inline]] inline void pixels8(u16* dst, Lanes live, Lanes u, Lanes v, Lanes r, Lanes g, Lanes b,
                                           const PrimSetup& p) {
    HalfVector stored;
    std::memcpy(&stored, dst, sizeof stored);
    const Lanes back = __builtin_convertvector(stored, Lanes);
    Lanes front, draw = live, semi = splat(p.semi ? -1 : 0);
    if constexpr (Tex < 0) {
        front = (r >> 3) | ((g >> 3) << 5) | ((b >> 3) << 10);
    } else {
        u = (u & s32(p.and_u)) | s32(p.or_u);
        v = (v & s32(p.and_v)) | s32(p.or_v);
        const Lanes row = ((v + s32(p.page_y)) & 511) << 10;
        Lanes texel;
        if constexpr (Tex == 2) {
            texel = vram_read(row | ((u + s32(p.page_x)) & 1023));
        } else {
            const Lanes word = vram_read(row | (((u >> (2 - Tex)) + s32(p.page_x)) & 1023));
            Lanes index;
            if constexpr (Tex == 0) {
                const Lanes half = pick(((u & 2) != 0), word >> 8, word);
                index = pick(((u & 1) != 0), half >> 4, half) & 0xF;
            } else {
                index = pick(((u & 1) != 0), word >> 8, word) & 0xFF;
            }
#if GPU_RASTER_WIDE
            if constexpr (Tex == 0) {
                // The sixteen palette entries, taken once per primitive, looked up by byte shuffles.
                const __m256i low = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(p.clut_low)));
                const __m256i high = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(p.clut_high)));
                const __m256i at = __m256i(index | s32(0x80808000u));  // the other three bytes select zero
                texel = Lanes(_mm256_or_si256(_mm256_shuffle_epi8(low, at), _mm256_slli_epi32(_mm256_shuffle_epi8(high, at), 8)));
            } else {
                texel = vram_read(s32(p.clut_row) | ((index + s32(p.clut_x)) & 1023));
            }
#else
            texel = vram_read(s32(p.clut_row) | ((index + s32(p.clut_x)) & 1023));
#endif
        }
        draw &= (texel != 0);
        semi &= ((texel & 0x8000) != 0);
        if constexpr (Raw) {
            front = texel;
        } else {
            front = modulate_channel(texel & 31, r) | (modulate_channel((texel >> 5) & 31, g) << 5) |
                    (modulate_channel((texel >> 10) & 31, b) << 10) | (texel & 0x8000);
        }
    }
    if (!p.plain) {
        draw &= ((back & s32(p.skip_set)) == 0);
        if (p.mask_only) draw &= ((back & 0x8000) != 0);
        if (p.semi) front = pick(semi, blend(back, front, p.semi_mode), front);
    }
    const HalfVector out = __builtin_convertvector(pick(draw, front | s32(p.set_bits), back), HalfVector);
    std::memcpy(dst, &out, sizeof out);
}

// `count` pixels from dst on, eight at a time; the last few through a copy so
// that nothing past the span is read or written.
template <typename Group>
[[gnu::always_inline]] inline void span_groups(u16* dst, s32 count, Group group) {
    for (; count >= 8; count -= 8, dst += 8) group(dst, splat(-1));
    if (count <= 0) return;
    if (((dst - gpu_vram) & 1023) <= 1024 - 8) {
        // The last few in place: the lanes past the span keep what they read.
        group(dst, lane_index < count);
    } else {
        u16 tail[8] = {};
        std::memcpy(tail, dst, size_t(count) * 2);
        group(tail, lane_index < count);
        std::memcpy(dst, tail, size_t(count) * 2);
    }
}

// A triangle's span: start holds the five values (r, g, b, u, v) at its first
// pixel in 8.24 fixed point, the steps per pixel are in p.
template <int Tex, bool Gouraud, bool Raw>
void triangle_span(u16* dst, s32 count, const u32 start[5], const PrimSetup& p) {
    const Lanes index = lane_index;
    auto lanes = [&](int c) { return splat_fixed(start[c]) + Fixed(index) * p.step[c]; };
    Fixed vr{}, vg{}, vb{}, vu{}, vv{};
    if constexpr (Gouraud) {
        vr = lanes(0);
        vg = lanes(1);
        vb = lanes(2);
    }
    if constexpr (Tex >= 0) {
        vu = lanes(3);
        vv = lanes(4);
    }
    const Fixed sr = splat_fixed(p.step[0] * 8), sg = splat_fixed(p.step[1] * 8), sb = splat_fixed(p.step[2] * 8);
    const Fixed su = splat_fixed(p.step[3] * 8), sv = splat_fixed(p.step[4] * 8);
    const Lanes flat_r = splat(s32(p.r)), flat_g = splat(s32(p.g)), flat_b = splat(s32(p.b));
    span_groups(dst, count, [&](u16* at, Lanes live) __attribute__((always_inline)) {
        Lanes r = flat_r, g = flat_g, b = flat_b, u{}, v{};
        if constexpr (Gouraud) {
            r = Lanes(vr >> 24);
            g = Lanes(vg >> 24);
            b = Lanes(vb >> 24);
            vr += sr;
            vg += sg;
            vb += sb;
        }
        if constexpr (Tex >= 0) {
            u = Lanes(vu >> 24);
            v = Lanes(vv >> 24);
            vu += su;
            vv += sv;
        }
        pixels8<Tex, Raw>(at, live, u, v, r, g, b, p);
    });
}

// A rectangle's row: u steps by su (1 or -1) from u0, v stays.
template <int Tex, bool Raw>
void rect_span(u16* dst, s32 count, u32 u0, s32 su, u32 v, const PrimSetup& p) {
    Lanes u = splat(s32(u0)) + lane_index * su;
    const Lanes step8 = splat(su * 8), vv = splat(s32(v));
    const Lanes r = splat(s32(p.r)), g = splat(s32(p.g)), b = splat(s32(p.b));
    span_groups(dst, count, [&](u16* at, Lanes live) __attribute__((always_inline)) {
        pixels8<Tex, Raw>(at, live, u, vv, r, g, b, p);
        u += step8;
    });
}

// The kernels by primitive kind.
template <int Tex>
constexpr void kernels_for_depth(Kernels& k) {
    k.triangle[Tex + 1][0][0] = triangle_span<Tex, false, false>;
    k.triangle[Tex + 1][1][0] = triangle_span<Tex, true, false>;
    k.triangle[Tex + 1][0][1] = triangle_span<Tex, false, Tex >= 0>;
    k.triangle[Tex + 1][1][1] = triangle_span<Tex, true, Tex >= 0>;
    k.rect[Tex + 1][0] = rect_span<Tex, false>;
    k.rect[Tex + 1][1] = rect_span<Tex, Tex >= 0>;
}

constexpr Kernels make_kernels() {
    Kernels k{};
    kernels_for_depth<-1>(k);
    kernels_for_depth<0>(k);
    kernels_for_depth<1>(k);
    kernels_for_depth<2>(k);
    return k;
}
