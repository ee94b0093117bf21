// Shell grass: each instance is one shell of the stack (hf_InstanceData.x = its height 0..1).
// Blades are cones in a jittered cell grid; wind bends the upper shells; the cut mask (alpha)
// lowers the blades to stubble and lightens the ground where the grass was mown.
[Shader]
tags: RenderType=Grass
queue: AlphaTest

[Properties]
_BaseColor = 0.12 0.30 0.09 1
_TipColor = 0.72 0.89 0.36 1
_Params = 40 1 0.12 24
_MaskRect = -5 -5 0.1 0.1
_Height = 0.3 0 0 0
_CutMask = white

[Common]
#ifdef VERTEX
#define VARYING out
#else
#define VARYING in
#endif
VARYING vec3 v_WorldPos;
VARYING vec2 v_Local;
VARYING float v_H;
uniform vec4 _BaseColor;
uniform vec4 _TipColor;
uniform vec4 _Params;
uniform vec4 _MaskRect;
uniform vec4 _Height;
uniform sampler2D _CutMask;

[Pass Forward]
cull: off
[Vertex]
void main() {
    vec4 wp = hf_ObjectToWorld * vec4(a_Position, 1.0);
    v_WorldPos = wp.xyz;
    v_Local = a_Position.xz;
    v_H = hf_InstanceData.x;
    gl_Position = hf_MatrixVP * wp;
}
[Fragment]
out vec4 o_Color;
float hash12(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}
vec2 hash22(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * vec3(0.1031, 0.1030, 0.0973));
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.xx + p3.yz) * p3.zy);
}
void main() {
    float h = v_H;
    float density = _Params.x;
    float mask = texture(_CutMask, (v_Local - _MaskRect.xy) * _MaskRect.zw).a;
    float limit = mix(_Params.z, 1.0, mask);

    // Wind: two travelling waves and a slow gust, bending more towards the tips.
    float t = hf_Time.x;
    vec2 wdir = normalize(vec2(1.0, 0.45));
    float wave = sin(t * 1.6 + dot(v_WorldPos.xz, vec2(0.45, 0.25))) * 0.6
               + sin(t * 2.7 + v_WorldPos.x * 1.3 - v_WorldPos.z * 0.7) * 0.25
               + sin(t * 0.5 + v_WorldPos.z * 0.15) * 0.35;
    vec2 sway = wdir * (wave * 0.055 * _Params.y) * h * h;
    vec2 p = (v_Local + sway) * density;

    vec2 cell = floor(p);
    float blade = 0.0, bladeH = 0.0, tint = 0.0;
    // The nearest blade of this and the neighbouring cells, so jittered blades are not clipped.
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            vec2 c = cell + vec2(float(x), float(y));
            vec2 centre = c + 0.5 + (hash22(c) - 0.5) * 0.8;
            float r = hash12(c + 17.0);
            float hh = mix(0.55, 1.0, r) * limit;
            float radius = 0.78 * pow(1.0 - h / max(hh, 0.001), 0.8);
            float d = length(p - centre);
            if (h <= hh && d < radius && radius > 0.0) {
                float cover = 1.0 - d / radius;
                if (cover > blade) { blade = cover; bladeH = hh; tint = r; }
            }
        }
    if (h > 0.0 && blade <= 0.0) discard;

    vec3 grad = mix(_BaseColor.rgb, _TipColor.rgb, smoothstep(0.0, 1.0, h));
    // Per-blade variation: some a touch yellower, some bluer.
    grad *= mix(vec3(0.92, 0.97, 1.05), vec3(1.08, 1.03, 0.88), tint);
    float ao = mix(0.6, 1.05, smoothstep(0.0, 0.9, h));
    vec3 albedo = grad * ao;
    // Mown grass: short stalks and ground in a lighter, drier green, like fresh stripes.
    vec3 mown = mix(_BaseColor.rgb, _TipColor.rgb, 0.62) * vec3(1.02, 0.98, 0.8);
    if (h <= 0.0) {
        albedo = mix(mown * 0.9, _BaseColor.rgb * 0.8, mask);
    } else {
        albedo = mix(mown * mix(0.92, 1.08, tint), albedo, mask);
    }
    vec3 n = vec3(0.0, 1.0, 0.0);
    vec3 l = normalize(hf_LightDirection.xyz);
    float shadow = hf_Shadow(v_WorldPos, n);
    float wrap = clamp((dot(n, l) + 0.5) / 1.5, 0.0, 1.0);
    vec3 ambient = hf_AmbientSky.rgb;
    vec3 c = albedo * (ambient * 0.62 + hf_LightColor.rgb * wrap * shadow * 0.62);
    // Sunlit tips glow slightly, as light through thin leaves.
    c += _TipColor.rgb * hf_LightColor.rgb * pow(h, 3.0) * 0.12 * shadow;
    o_Color = vec4(c, 1.0);
}
