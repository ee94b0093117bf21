// Flat, untextured ground (meadow, soil, lanes, roads): Lit's look at a fraction of its cost per
// pixel. The sun and sky terms are the same for every pixel of a flat face, so they are worked
// out per vertex; per pixel are left the shadow (one compare) and the rim towards the horizon,
// which on a face turned up reduces to the view ray's steepness. No highlight: a matte ground
// shows none.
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
VARYING vec3 v_Ambient;
VARYING vec3 v_Sun;
VARYING vec3 v_Shadow;
VARYING vec3 v_ToCamera;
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
    v_Ambient = albedo * mix(hf_AmbientGround.rgb, hf_AmbientSky.rgb, n.y * 0.5 + 0.5) * 0.62;
    v_Sun = albedo * hf_LightColor.rgb * (diffuse * 0.62);
    v_Shadow = hf_ShadowCoord(wp.xyz, n);
    v_ToCamera = hf_CameraPosition.xyz - wp.xyz;
    gl_Position = hf_MatrixVP * wp;
}
[Fragment]
out vec4 o_Color;
void main() {
    // 1 - dot(up, view): the view ray's steepness, as Lit's rim on a face turned up.
    float facing = 1.0 - clamp(v_ToCamera.y * inversesqrt(dot(v_ToCamera, v_ToCamera)), 0.0, 1.0);
    vec3 c = v_Ambient + v_Sun * hf_ShadowAt(v_Shadow) + _RimColor.rgb * (facing * facing * facing * _RimColor.a);
    o_Color = vec4(c, _Color.a);
}
