// Shell grass: each instance is one shell of the stack (hf_InstanceData.x = its height 0..1).
// The blade field comes from a small tileable texture (_Blades: r the blade surface's height,
// g the blade's tint); a shell shows where the surface stands above it. Wind is worked out per
// vertex and bends the upper shells; the cut mask (_CutMask.a) lowers the blades to stubble and
// lightens the ground where the grass was mown. Edges are antialiased through alpha to coverage.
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
_Blades = black
_BladeScale = 0.125

[Common]
#ifdef VERTEX
#define VARYING out
#else
#define VARYING in
#endif
VARYING vec2 v_Blade;
VARYING vec2 v_Mask;
VARYING vec3 v_Shadow;
VARYING float v_H;
uniform vec4 _BaseColor;
uniform vec4 _TipColor;
uniform vec4 _Params;
uniform vec4 _MaskRect;
uniform vec4 _Height;
uniform float _BladeScale;
uniform sampler2D _CutMask;
uniform sampler2D _Blades;

[Pass Forward]
cull: off
coverage: alpha
[Vertex]
void main() {
    vec4 wp = hf_ObjectToWorld * vec4(a_Position, 1.0);
    float h = hf_InstanceData.x;
    // Wind: two travelling waves and a slow gust, bending more towards the tips.
    float t = hf_Time.x;
    float wave = sin(t * 1.6 + dot(wp.xz, vec2(0.45, 0.25))) * 0.6
               + sin(t * 2.7 + wp.x * 1.3 - wp.z * 0.7) * 0.25
               + sin(t * 0.5 + wp.z * 0.15) * 0.35;
    vec2 sway = normalize(vec2(1.0, 0.45)) * (wave * 0.055 * _Params.y) * h * h;
    v_Blade = (a_Position.xz + sway) * (_Params.x * _BladeScale);
    v_Mask = (a_Position.xz - _MaskRect.xy) * _MaskRect.zw;
    v_Shadow = hf_ShadowCoord(wp.xyz, vec3(0.0, 1.0, 0.0));
    v_H = h;

    gl_Position = hf_MatrixVP * wp;
}
[Fragment]
out vec4 o_Color;
void main() {
    float h = v_H;
    float mask = texture(_CutMask, v_Mask).a;
    vec2 blade = texture(_Blades, v_Blade).rg;
    // Covered where the blade surface stands above this shell, with a soft rim for coverage.
    float surface = blade.r * mix(_Params.z, 1.0, mask);
    float above = surface - h;
    float cover = h <= 0.0 ? 1.0 : clamp(above * _Params.w * 2.0, 0.0, 1.0);
#ifdef HF_ALPHA_CLIP
    if (cover < 0.5) discard;
#endif
    // Shaded by the height of the blade's surface, not of the shell: neighbouring patches drawn
    // with different shell counts then keep one tone. A little below the surface, where the eye
    // meets the blade from above, as a tall stack of shells would show it.
    float top = surface * 0.7;
    float tint = blade.g;
    float lift = smoothstep(0.0, 0.06, top);  // 0 on bare ground between the blades
    vec3 grad = mix(_BaseColor.rgb, _TipColor.rgb, smoothstep(0.0, 1.0, top)) * mix(0.6, 1.05, smoothstep(0.0, 0.9, top));
    // Per-blade variation: some a touch yellower, some bluer.
    grad *= mix(vec3(0.92, 0.97, 1.05), vec3(1.08, 1.03, 0.88), tint);
    vec3 standing = mix(_BaseColor.rgb * 0.8, grad, lift);
    // Mown grass: short stalks and ground in a lighter, drier green, like fresh stripes.
    vec3 mown = mix(_BaseColor.rgb, _TipColor.rgb, 0.62) * vec3(1.02, 0.98, 0.8) * mix(0.9, mix(0.92, 1.08, tint), lift);
    float shadow = hf_ShadowAt(v_Shadow);
    float wrap = clamp((hf_LightDirection.y + 0.5) / 1.5, 0.0, 1.0);
    vec3 c = mix(mown, standing, mask) * (hf_AmbientSky.rgb * 0.62 + hf_LightColor.rgb * (wrap * shadow * 0.62));
    // Sunlit tips glow slightly, as light through thin leaves.
    c += _TipColor.rgb * hf_LightColor.rgb * (top * top * top * 0.12 * shadow);
    o_Color = vec4(c, cover);
}
