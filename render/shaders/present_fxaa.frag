#version 330 core
// FXAA in its simple console form over the scaler's output.
#ifdef VULKAN
#define PRESENT_FXAA
#extension GL_GOOGLE_include_directive : require
#include "present.glsl"
#else
uniform sampler2D u_tex;
uniform vec2 u_px;  // 1 / texture size

in vec2 v_uv;
out vec4 o_color;
#endif

float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

void main() {
#ifdef VULKAN
    vec2 uv = v_uv;
#else
    // OpenGL drew the scaler's output bottom-up into its texture.
    vec2 uv = vec2(v_uv.x, 1.0 - v_uv.y);
#endif
    vec3 m = texture(u_tex, uv).rgb;
    float l_nw = luma(texture(u_tex, uv + vec2(-1.0, -1.0) * u_px).rgb);
    float l_ne = luma(texture(u_tex, uv + vec2(1.0, -1.0) * u_px).rgb);
    float l_sw = luma(texture(u_tex, uv + vec2(-1.0, 1.0) * u_px).rgb);
    float l_se = luma(texture(u_tex, uv + vec2(1.0, 1.0) * u_px).rgb);
    float l_m = luma(m);
    float l_min = min(l_m, min(min(l_nw, l_ne), min(l_sw, l_se)));
    float l_max = max(l_m, max(max(l_nw, l_ne), max(l_sw, l_se)));
    if (l_max - l_min < max(0.0312, l_max * 0.125)) {
        o_color = vec4(m, 1.0);
        return;
    }
    vec2 dir = vec2(-((l_nw + l_ne) - (l_sw + l_se)), (l_nw + l_sw) - (l_ne + l_se));
    float reduce = max((l_nw + l_ne + l_sw + l_se) * 0.03125, 1.0 / 128.0);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), -8.0, 8.0) * u_px;
    vec3 a = 0.5 * (texture(u_tex, uv + dir * (1.0 / 3.0 - 0.5)).rgb + texture(u_tex, uv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(u_tex, uv - dir * 0.5).rgb + texture(u_tex, uv + dir * 0.5).rgb);
    float l_b = luma(b);
    o_color = vec4(l_b < l_min || l_b > l_max ? a : b, 1.0);
}
