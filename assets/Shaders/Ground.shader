// Flat, untextured ground (meadow, soil, lanes, roads): Lit's look at a fraction of its cost per
// pixel. Sun, sky and the rim towards the horizon are worked out per vertex (sun and sky are exact
// on a flat face; the rim varies slowly, and the large planes are split finely enough for it); per
// pixel is left the shadow, one compare. No highlight: a matte ground shows none.
[Shader]
tags: RenderType=Opaque
queue: Geometry

[Properties]
_Color = 1 1 1 1
_RimColor = 1 0.97 0.9 0.3

[Common]
#ifdef VERTEX
#define VARYING out
#else
#define VARYING in
#endif
VARYING vec3 v_Base;
VARYING vec3 v_Sun;
VARYING vec3 v_Shadow;
uniform vec4 _Color;
uniform vec4 _RimColor;

[Pass Forward]
[Vertex]
void main() {
    vec4 wp = hf_ObjectToWorld * vec4(a_Position, 1.0);
    vec3 n = normalize(mat3(hf_ObjectToWorld) * a_Normal);
    vec3 albedo = (_Color * a_Color).rgb;
    float wrap = clamp((dot(n, hf_LightDirection.xyz) + 0.4) / 1.4, 0.0, 1.0);
    float diffuse = wrap * wrap * (3.0 - 2.0 * wrap);
    // 1 - dot(up, view): the view ray's steepness, as Lit's rim on a face turned up.
    float facing = 1.0 - clamp(normalize(hf_CameraPosition.xyz - wp.xyz).y, 0.0, 1.0);
    v_Base = albedo * mix(hf_AmbientGround.rgb, hf_AmbientSky.rgb, n.y * 0.5 + 0.5) * 0.62
           + _RimColor.rgb * (facing * facing * facing * _RimColor.a);
    v_Sun = albedo * hf_LightColor.rgb * (diffuse * 0.62);
    v_Shadow = hf_ShadowCoord(wp.xyz, n);
    gl_Position = hf_MatrixVP * wp;
}
[Fragment]
out vec4 o_Color;
void main() {
    o_Color = vec4(v_Base + v_Sun * hf_ShadowAt(v_Shadow), _Color.a);
}
