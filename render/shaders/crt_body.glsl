// The CRT filter, shared by the OpenGL and Vulkan presentations: one pass of
// rolling scanlines, a filmic curve, vignette, noise and flicker on a curved
// screen with rounded corners. The including program defines SRC, RECT,
// TEX_SIZE, OUT_SIZE, LINES and TIME.

// Barrel curvature.
vec2 crt_warp(vec2 uv) {
    vec2 c = uv * 2.0 - 1.0;
    c *= 1.0 + vec2(c.y * c.y, c.x * c.x) * vec2(0.05, 0.065);
    return c * 0.5 + 0.5;
}

// The tube face: 1 inside, 0 outside the rounded rectangle whose corners have
// a radius of `radius` times the height, with a soft edge one pixel wide.
float crt_corners(vec2 p, float radius) {
    float r = radius * OUT_SIZE.y;
    vec2 q = abs(p * OUT_SIZE - OUT_SIZE * 0.5) - (OUT_SIZE * 0.5 - r);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    return clamp(0.5 - d, 0.0, 1.0);
}

// Samples the picture bilinearly, never outside its own rectangle.
vec3 crt_fetch(vec2 t) {
    vec2 at = clamp(RECT.xy + t * RECT.zw, RECT.xy + 0.5, RECT.xy + RECT.zw - 0.5);
    return texture(SRC, at / TEX_SIZE).rgb;
}

vec3 crt_px(vec2 t) { return pow(max(crt_fetch(t), 0.0), vec3(2.2)) * 1.25; }

float crt_rand(vec2 co) { return fract(sin(dot(co, vec2(12.9898, 78.233))) * 43758.5453); }

float crt_luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

vec3 crt_filmic(vec3 col) {
    vec3 x = max(vec3(0.0), col - 0.004);
    return x * (6.2 * x + 0.5) / (x * (6.2 * x + 1.7) + 0.06);
}

vec3 crt_pixie(vec2 p, vec2 px, float column) {
    float wobble = sin(px.y * 1.5) / OUT_SIZE.x * 0.25;
    vec3 col = crt_px(vec2(p.x + wobble, p.y)) + 0.02;
    col *= vec3(0.95, 1.05, 0.95);
    col = clamp(col * 1.3 + 0.75 * col * col + 1.25 * col * col * col * col * col, 0.0, 10.0);
    float vig = 0.01 + 16.0 * p.x * p.y * (1.0 - p.x) * (1.0 - p.y);
    col *= max(1.3 * sqrt(max(vig, 0.0)), 0.35);
    float scans = clamp(0.35 + 0.18 * sin(6.0 * TIME - p.y * LINES * 6.2831853), 0.0, 1.0);
    col *= pow(scans, 0.9) * 2.2;
    col *= 1.0 - 0.23 * clamp(mod(column, 3.0) / 2.0, 0.0, 1.0);
    col = max(mix(vec3(crt_luma(col)), col, 1.2), 0.0);
    col = crt_filmic(col);
    vec2 seed = p * OUT_SIZE;
    vec3 noise = vec3(crt_rand(seed + TIME), crt_rand(seed + 2.0 * TIME), crt_rand(seed + 3.0 * TIME));
    col -= 0.015 * pow(noise, vec3(1.5));
    col *= 1.0 - 0.004 * (sin(50.0 * TIME + p.y * 2.0) * 0.5 + 0.5);
    return clamp(col, 0.0, 1.0);
}

// The filtered, opaque colour of the output pixel at uv (0..1 over the
// picture, top left first) in output column `column`.
vec4 crt(vec2 uv, float column) {
    vec2 p = crt_warp(uv);
    float face = crt_corners(p, 0.06);
    if (face <= 0.0) return vec4(0.0, 0.0, 0.0, 1.0);
    return vec4(crt_pixie(p, uv * OUT_SIZE, floor(column)) * face, 1.0);
}
