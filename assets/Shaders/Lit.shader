// Soft lit surface: wrapped diffuse from the sun, sky/ground ambient, a gentle rim and highlight.
// All of it is worked out per vertex (diffuse and ambient are exact on a flat face under a
// directional light; rim and highlight vary slowly across the shipped shapes' faces, and the
// round ones are finely split); per pixel is left the shadow, one compare.
[Shader]
tags: RenderType=Opaque
queue: Geometry
// TEXTURED: a material whose _MainTex is a texture of its own (without, no lookup of the white one).
keywords: TEXTURED(_MainTex)

[Properties]
_Color = 1 1 1 1
_MainTex = white
_RimColor = 1 0.97 0.9 0.3
_Shininess = 0.2

[Common]
#ifdef VERTEX
#define VARYING out
#else
#define VARYING in
#endif
// Lit by the sky (alpha: the surface's), and what the sun adds where no shadow falls.
VARYING vec4 v_Base;
VARYING vec3 v_Sun;
VARYING vec3 v_Shadow;
#ifdef TEXTURED
// The texture tints the surface's own colour, not the rim and highlight it reflects.
VARYING vec2 v_UV;
VARYING vec3 v_Rim;
VARYING vec3 v_Highlight;
#endif
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _RimColor;
uniform float _Shininess;

[Pass Forward]
[Vertex]
void main() {
    vec4 wp = hf_ObjectToWorld * vec4(a_Position, 1.0);
    vec3 n = normalize(mat3(hf_ObjectToWorld) * a_Normal);
    vec4 albedo = _Color * a_Color;
    vec3 l = hf_LightDirection.xyz;  // unit length already
    vec3 v = normalize(hf_CameraPosition.xyz - wp.xyz);
    float wrap = clamp((dot(n, l) + 0.4) / 1.4, 0.0, 1.0);
    float diffuse = wrap * wrap * (3.0 - 2.0 * wrap);
    vec3 ambient = mix(hf_AmbientGround.rgb, hf_AmbientSky.rgb, n.y * 0.5 + 0.5);
    float facing = 1.0 - clamp(dot(n, v), 0.0, 1.0);
    vec3 rim = _RimColor.rgb * (facing * facing * facing * _RimColor.a);
    vec3 h = normalize(l + v);
    float h1 = max(dot(n, h), 0.0), h2 = h1 * h1, h4 = h2 * h2, h8 = h4 * h4;
    vec3 highlight = hf_LightColor.rgb * (h8 * h8 * h8 * _Shininess * 0.35);  // h1^24
    v_Base = vec4(albedo.rgb * ambient * 0.62, albedo.a);
    v_Sun = albedo.rgb * hf_LightColor.rgb * (diffuse * 0.62);
#ifdef TEXTURED
    v_UV = a_UV;
    v_Rim = rim;
    v_Highlight = highlight;
#else
    v_Base.rgb += rim;
    v_Sun += highlight;
#endif
    v_Shadow = hf_ShadowCoord(wp.xyz, n);
    gl_Position = hf_MatrixVP * wp;
}
[Fragment]
out vec4 o_Color;
void main() {
    float shadow = hf_ShadowAt(v_Shadow);
#ifdef TEXTURED
    vec4 t = texture(_MainTex, v_UV);
    o_Color = vec4(t.rgb * (v_Base.rgb + v_Sun * shadow) + v_Rim + v_Highlight * shadow, t.a * v_Base.a);
#else
    o_Color = vec4(v_Base.rgb + v_Sun * shadow, v_Base.a);
#endif
}
