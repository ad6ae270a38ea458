#version 330 core
// The scaler: a picture larger than its output is averaged over up to 4 x 4
// samples per pixel; otherwise sharp bilinear, flat inside each source texel
// but for a band about one output pixel wide at its edges.
#ifdef VULKAN
#extension GL_GOOGLE_include_directive : require
#include "present.glsl"
#else
uniform sampler2D u_tex;
uniform vec4 u_rect;      // x, y, w, h of the picture in texels (y = top row)
uniform vec2 u_tex_size;  // texture size in texels
uniform vec2 u_out_size;  // output size in pixels

in vec2 v_uv;
out vec4 o_color;
#endif

void main() {
    vec2 texel = u_rect.xy + v_uv * u_rect.zw;
    vec2 fp = u_rect.zw / u_out_size;  // texels per output pixel
    if (fp.x > 1.01 || fp.y > 1.01) {
        ivec2 n = clamp(ivec2(ceil(fp)), ivec2(1), ivec2(4));
        vec3 sum = vec3(0.0);
        for (int j = 0; j < n.y; j++) {
            for (int i = 0; i < n.x; i++) {
                vec2 at = texel + ((vec2(i, j) + 0.5) / vec2(n) - 0.5) * fp;
                sum += texture(u_tex, at / u_tex_size).rgb;
            }
        }
        o_color = vec4(sum / float(n.x * n.y), 1.0);
        return;
    }
    vec2 scale = max(floor(u_out_size / u_rect.zw), vec2(1.0));
    vec2 region = 0.5 - 0.5 / scale;
    vec2 f = fract(texel) - 0.5;
    vec2 off = (f - clamp(f, -region, region)) * scale + 0.5;
    o_color = vec4(texture(u_tex, (floor(texel) + off) / u_tex_size).rgb, 1.0);
}
