#version 300 es
// Modes (v_extra.y): 0 textured quad, 1 rounded box (distance field in pixels), 2 glyph with
// outline, 3 glyph shadow. Output is premultiplied alpha.
precision highp float;

uniform sampler2D u_tex;
uniform sampler2D u_font;

in vec2 v_uv;
in vec4 v_color;
in vec2 v_local;   // pixels from the box centre
in vec4 v_box;     // half width, half height, corner radius, softness (pixels)
in vec4 v_border;  // border or outline colour
in vec4 v_extra;   // border width (pixels), mode, p0, p1

out vec4 fragColor;

vec4 premul(vec4 c) { return vec4(c.rgb * c.a, c.a); }

float roundedBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main() {
    int mode = int(v_extra.y + 0.5);
    if (mode == 0) {
        fragColor = premul(texture(u_tex, v_uv) * v_color);
    } else if (mode == 1) {
        float d = roundedBox(v_local, v_box.xy, v_box.z);
        float aa = max(fwidth(d), 1e-3) * 0.6;
        float soft = max(v_box.w, aa);
        float coverage = 1.0 - smoothstep(-soft, soft, d);
        vec4 fill = v_color * texture(u_tex, v_uv);
        float bw = v_extra.x;
        vec4 c = fill;
        if (bw > 0.0) {
            float inner = smoothstep(-aa, aa, d + bw);
            c = mix(fill, v_border, inner * step(0.001, v_border.a));
        }
        fragColor = premul(c) * coverage;
    } else {
        vec2 uv = v_uv / vec2(textureSize(u_font, 0));
        float s = texture(u_font, uv).r;
        float w = max(fwidth(s) * 0.7, 1e-4);
        if (mode == 2) {
            float edge = v_extra.z, outline = v_extra.w;
            float fill = smoothstep(edge - w, edge + w, s);
            vec4 f = premul(v_color) * fill;
            if (outline > 0.0) {
                float o = smoothstep(edge - outline - w, edge - outline + w, s);
                f = f + premul(v_border) * o * (1.0 - f.a);
            }
            fragColor = f;
        } else {
            float edge = v_extra.z, soft = max(v_extra.w, w);
            fragColor = premul(v_color) * smoothstep(edge - soft, edge + soft, s);
        }
    }
}
