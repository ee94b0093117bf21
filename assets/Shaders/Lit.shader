// Soft lit surface: wrapped diffuse from the sun, sky/ground ambient, a gentle rim and highlight.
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
VARYING vec3 v_WorldPos;
VARYING vec3 v_Normal;
VARYING vec2 v_UV;
VARYING vec4 v_Color;
VARYING vec3 v_Shadow;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _RimColor;
uniform float _Shininess;

[Pass Forward]
[Vertex]
void main() {
    vec4 wp = hf_ObjectToWorld * vec4(a_Position, 1.0);
    v_WorldPos = wp.xyz;
    v_Normal = mat3(hf_ObjectToWorld) * a_Normal;
    v_UV = a_UV;
    v_Color = a_Color;
    // The light's projection is orthographic: the shadow coordinate interpolates exactly.
    v_Shadow = hf_ShadowCoord(wp.xyz, normalize(v_Normal));
    gl_Position = hf_MatrixVP * wp;
}
[Fragment]
out vec4 o_Color;
void main() {
    vec3 n = normalize(v_Normal);
#ifdef TEXTURED
    vec4 albedo = texture(_MainTex, v_UV) * _Color * v_Color;
#else
    vec4 albedo = _Color * v_Color;
#endif
    vec3 l = hf_LightDirection.xyz;  // unit length already
    vec3 v = normalize(hf_CameraPosition.xyz - v_WorldPos);
    float shadow = hf_ShadowAt(v_Shadow);
    float wrap = clamp((dot(n, l) + 0.4) / 1.4, 0.0, 1.0);
    float diffuse = wrap * wrap * (3.0 - 2.0 * wrap) * shadow;
    vec3 ambient = mix(hf_AmbientGround.rgb, hf_AmbientSky.rgb, n.y * 0.5 + 0.5);
    // Powers by multiplication: a software renderer's pow is a log and an exp per pixel.
    float facing = 1.0 - clamp(dot(n, v), 0.0, 1.0);
    float rim = facing * facing * facing * _RimColor.a;
    vec3 h = normalize(l + v);
    float h1 = max(dot(n, h), 0.0), h2 = h1 * h1, h4 = h2 * h2, h8 = h4 * h4;
    float highlight = h8 * h8 * h8 * _Shininess * shadow;  // h1^24
    vec3 c = albedo.rgb * (ambient * 0.62 + hf_LightColor.rgb * diffuse * 0.62)
           + _RimColor.rgb * rim + hf_LightColor.rgb * highlight * 0.35;
    o_Color = vec4(c, albedo.a);
}
