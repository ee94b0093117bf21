// Background gradient by view elevation: horizon colour below, sky colour overhead.
[Shader]
tags: RenderType=Background
queue: Background

[Common]
#ifdef VERTEX
#define VARYING out
#else
#define VARYING in
#endif
VARYING vec2 v_Ndc;
uniform vec4 hf_SkyTop;
uniform vec4 hf_SkyHorizon;

[Pass Sky]
cull: off
zwrite: off
ztest: lequal
[Vertex]
void main() {
    v_Ndc = a_Position.xy;
    gl_Position = vec4(a_Position.xy, 1.0, 1.0);
}
[Fragment]
out vec4 o_Color;
void main() {
    vec4 a = hf_MatrixInvVP * vec4(v_Ndc, -1.0, 1.0);
    vec4 b = hf_MatrixInvVP * vec4(v_Ndc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float t = smoothstep(-0.15, 0.75, dir.y);
    o_Color = vec4(mix(hf_SkyHorizon.rgb, hf_SkyTop.rgb, t), 1.0);
}
