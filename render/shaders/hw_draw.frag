#version 330 core
// The hardware renderer's draw program, fragment stage: decodes texture pages
// and palettes from the sampled VRAM image, applies the texture window, draws
// game text as pixel art, samples replacement textures from the HD atlas and
// writes the mask bit into alpha.
#ifdef VULKAN
#extension GL_GOOGLE_include_directive : require
#include "hw_draw.glsl"
layout(location = 0) in vec4 v_color;
layout(location = 1) in vec2 v_uv;
layout(location = 2) flat in uvec2 v_info;
layout(location = 3) flat in uint v_box;
layout(location = 4) in float v_z;

layout(location = 0) out vec4 o_color;
#else
in vec4 v_color;
in vec2 v_uv;
flat in uvec2 v_info;
flat in uint v_box;
in float v_z;

uniform sampler2D u_vram;
uniform sampler2D u_hd;
uniform int u_scale;
uniform ivec4 u_texwin;  // mask x, mask y, offset x, offset y in 8-texel units
uniform int u_pass;      // 0 everything, 1 opaque texels only, 2 semi-transparent only
uniform int u_set_mask;
uniform int u_filter;

out vec4 o_color;
#endif

struct Texel {
    vec4 c;      // colour; alpha is the texel's bit 15
    bool clear;  // transparent
};

uint vram_word(ivec2 p) {
    p = ivec2(p.x & 1023, p.y & 511);
    vec4 c = texelFetch(u_vram, p * u_scale, 0);
    uvec4 q = uvec4(c * vec4(31.0, 31.0, 31.0, 1.0) + 0.5);
    return q.r | (q.g << 5u) | (q.b << 10u) | (q.a << 15u);
}

vec4 unpack_word(uint w) {
    return vec4(float(w & 31u) / 31.0, float((w >> 5u) & 31u) / 31.0, float((w >> 10u) & 31u) / 31.0,
                float((w >> 15u) & 1u));
}

ivec2 box_min() { return ivec2(int(v_box & 255u), int((v_box >> 8u) & 255u)); }
ivec2 box_max() { return ivec2(int((v_box >> 16u) & 255u), int(v_box >> 24u)); }
// A box of all texels (FFFF0000h) clamps nothing: coordinates past 0-255 wrap.
ivec2 clamp_box(ivec2 t) { return v_box == 0xFFFF0000u ? t : min(max(t, box_min()), box_max()); }

ivec2 tex_window(ivec2 t) {
    t &= 255;
    ivec2 m = u_texwin.xy * 8;
    return (t & ~m) | ((u_texwin.zw & u_texwin.xy) * 8);
}

ivec2 page_pos() { return ivec2(int(v_info.x & 1023u), int((v_info.x >> 10u) & 511u)); }
ivec2 clut_pos() { return ivec2(int(v_info.y & 1023u), int((v_info.y >> 10u) & 511u)); }
uint tex_depth() { return (v_info.x >> 20u) & 3u; }

// The texel t (texel units) with sub-texel position s, as the console's
// texture unit decodes it; 15-bit pages keep the image's own detail.
Texel texel_at(ivec2 t, vec2 s) {
    t = tex_window(clamp_box(t));
    ivec2 page = page_pos();
    uint depth = tex_depth();
    Texel x;
    if (depth < 2u) {
        uint index;
        if (depth == 0u)
            index = (vram_word(page + ivec2(t.x >> 2, t.y)) >> uint((t.x & 3) * 4)) & 15u;
        else
            index = (vram_word(page + ivec2(t.x >> 1, t.y)) >> uint((t.x & 1) * 8)) & 255u;
        uint c = vram_word(clut_pos() + ivec2(int(index), 0));
        x.clear = c == 0u;
        x.c = unpack_word(c);
        return x;
    }
    ivec2 p = ivec2((page.x + t.x) & 1023, (page.y + t.y) & 511);
    ivec2 q = p * u_scale + ivec2(floor(clamp(s, 0.0, 0.999) * float(u_scale)));
    x.c = texelFetch(u_vram, q, 0);
    x.clear = all(equal(x.c, vec4(0.0)));
    return x;
}

vec4 vote_value(ivec2 t) {
    Texel x = texel_at(t, vec2(0.0));
    return x.clear ? vec4(-1.0) : x.c;
}

vec4 bspline(float f) {
    float g = 1.0 - f;
    return vec4(g * g * g, 4.0 - 6.0 * f * f + 3.0 * f * f * f, 4.0 - 6.0 * g * g + 3.0 * g * g * g, f * f * f) / 6.0;
}

// Game text: the centre texel that the B-spline weights of its 4 x 4
// neighbourhood favour most; never a mixture of colours.
Texel smooth_texel(vec2 uv) {
    vec2 st = uv - 0.5;
    vec2 base = floor(st + 0.001);
    vec2 f = st - base;
    vec4 wx = bspline(f.x), wy = bspline(f.y);
    vec4 v[16];
    float w[16];
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 4; i++) {
            v[j * 4 + i] = vote_value(ivec2(base) - 1 + ivec2(i, j));
            w[j * 4 + i] = wx[i] * wy[j];
        }
    const int candidates[4] = int[4](5, 6, 9, 10);
    float best = -1.0;
    int win = 5;
    for (int c = 0; c < 4; c++) {
        float score = 0.0;
        for (int k = 0; k < 16; k++)
            if (v[k] == v[candidates[c]]) score += w[k];
        if (score > best) {
            best = score;
            win = candidates[c];
        }
    }
    Texel x;
    x.c = v[win];
    x.clear = v[win].r < 0.0;
    return x;
}

// Bilinear filtering that leaves transparent texels out.
Texel filtered_texel(vec2 uv) {
    vec2 st = uv - 0.5;
    vec2 base = floor(st);
    vec2 f = st - base;
    vec4 sum = vec4(0.0);
    float weight = 0.0;
    for (int j = 0; j < 2; j++)
        for (int i = 0; i < 2; i++) {
            Texel x = texel_at(ivec2(base) + ivec2(i, j), vec2(0.0));
            float w = (i == 0 ? 1.0 - f.x : f.x) * (j == 0 ? 1.0 - f.y : f.y);
            if (!x.clear) {
                sum += x.c * w;
                weight += w;
            }
        }
    Texel r;
    r.clear = weight < 0.5;
    r.c = sum / max(weight, 0.0001);
    r.c.a = r.c.a >= 0.5 ? 1.0 : 0.0;
    return r;
}

// Where the texture page's pictures lie in the HD atlas, in game texels.
ivec2 hd_place() {
    ivec2 page = page_pos();
    uint depth = tex_depth();
    return ivec2((page.x - 512) * (depth == 0u ? 4 : 2), depth == 1u ? page.y + 512 : page.y);
}

vec4 hd_pixel(ivec2 p, int level) {
    int n = 4 >> level;
    p = clamp(p, box_min() * n, box_max() * n + n - 1);
    ivec2 pos = (hd_place() + tex_window(p / n)) * n + p % n;
    return texelFetch(u_hd, pos, level);
}

// Colour times weight, and the weight, of a bilinear fetch that weighs by alpha.
vec4 hd_level(vec2 uv, int level) {
    float n = float(4 >> level);
    vec2 st = uv * n - 0.5;
    vec2 base = floor(st);
    vec2 f = st - base;
    vec4 r = vec4(0.0);
    for (int j = 0; j < 2; j++)
        for (int i = 0; i < 2; i++) {
            vec4 c = hd_pixel(ivec2(base) + ivec2(i, j), level);
            float w = (i == 0 ? 1.0 - f.x : f.x) * (j == 0 ? 1.0 - f.y : f.y) * c.a;
            r += vec4(c.rgb * w, w);
        }
    return r;
}

Texel hd_texel(vec2 uv, vec2 duv_dx, vec2 duv_dy) {
    float lod = clamp(log2(max(length(duv_dx), length(duv_dy)) * 4.0), 0.0, 2.0);
    int level = int(lod);
    float fraction = lod - float(level);
    vec4 r = hd_level(uv, level);
    if (fraction > 0.0) r = mix(r, hd_level(uv, min(level + 1, 2)), fraction);
    Texel x;
    x.clear = r.a < 0.5;
    x.c = vec4(r.rgb / max(r.a, 0.0001), 1.0);
    return x;
}

// A replacement texel: the HD picture's colour, the game texel's transparency.
Texel replaced_texel(vec2 duv_dx, vec2 duv_dy) {
    Texel tc = hd_texel(v_uv, duv_dx, duv_dy);
    vec2 cell = floor(v_uv);
    Texel g = texel_at(ivec2(cell), v_uv - cell);
    if ((v_info.x & (1u << 28u)) != 0u) {
        // A letter of the replacement font takes the game letter's colour from
        // the nearest texel row that has any opaque texel.
        int umin = box_min().x, umax = min(box_max().x, box_min().x + 63);
        for (int k = 0; k < 15; k++) {
            int d = (k + 1) / 2 * ((k & 1) == 1 ? -1 : 1);
            int row = int(cell.y) + d;
            vec4 sum = vec4(0.0);
            float count = 0.0;
            for (int u = umin; u <= umax; u++) {
                Texel x = texel_at(ivec2(u, row), vec2(0.0));
                if (!x.clear) {
                    sum += x.c;
                    count += 1.0;
                }
            }
            if (count > 0.0) {
                vec4 average = sum / count;
                tc.c.rgb = average.rgb;
                g.c.a = average.a >= 0.5 ? 1.0 : 0.0;
                break;
            }
        }
    } else if (tc.clear && !g.clear) {
        tc.c.rgb = g.c.rgb;
        tc.clear = false;
    }
    tc.c.a = g.c.a;
    return tc;
}

// The console writes 15-bit colours: an 8-bit colour loses its low three bits.
vec3 console_colour(vec3 c8) { return floor(c8 / 8.0) / 31.0; }

// A texel modulated by an 8-bit colour as the console does it: min(t * 8 * c >> 7, 255) >> 3.
vec3 modulated(vec3 texel, vec3 c8) {
    vec3 t5 = floor(texel * 31.0 + 0.5);
    return floor(min(floor(t5 * c8 / 16.0), 255.0) / 8.0) / 31.0;
}

void main() {
    vec2 duv_dx = dFdx(v_uv), duv_dy = dFdy(v_uv);
    bool textured = (v_info.x & (1u << 22u)) != 0u;
    bool raw = (v_info.x & (1u << 23u)) != 0u;
    // Like texels, colours are taken at the pixel's top-left corner, where the
    // console samples them, and rounded to 8 bits as it interpolates them.
    vec3 corner = v_color.rgb - 0.5 * dFdx(v_color.rgb) - 0.5 * dFdy(v_color.rgb);
    vec3 c8 = floor(clamp(corner, 0.0, 1.0) * 255.0 + 0.5);
    vec3 colour = console_colour(c8);
    bool semi = true;
    float mask = 0.0;
    if (textured) {
        // The console samples at the pixel's top-left corner.
        vec2 uv = v_uv - 0.5 * duv_dx - 0.5 * duv_dy;
        Texel tc;
        if ((v_info.x & (1u << 27u)) != 0u) {
            tc = replaced_texel(duv_dx, duv_dy);
        } else if ((v_info.x & (1u << 24u)) != 0u) {
            tc = smooth_texel(uv);
        } else if (u_filter != 0) {
            tc = filtered_texel(uv);
        } else {
            vec2 base = floor(uv + 0.001);
            tc = texel_at(ivec2(base), uv - base);
        }
        if (tc.clear) discard;
        semi = tc.c.a > 0.5;
        colour = raw ? tc.c.rgb : modulated(tc.c.rgb, c8);
        mask = semi ? 1.0 : 0.0;
    }
    if (u_pass == 1 && semi) discard;
    if (u_pass == 2 && !semi) discard;
    o_color = vec4(colour, max(mask, float(u_set_mask)));
    gl_FragDepth = clamp(v_z / 65536.0, 0.0, 1.0);
}
