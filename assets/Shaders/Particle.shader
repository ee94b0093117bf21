// Particles: soft billboards, texture times particle colour, alpha blended.
[Shader]
tags: RenderType=Transparent
queue: Transparent

[Properties]
_Color = 1 1 1 1
_MainTex = white

[Common]
#ifdef VERTEX
#define VARYING out
#else
#define VARYING in
#endif
VARYING vec2 v_UV;
VARYING vec4 v_Color;
uniform vec4 _Color;
uniform sampler2D _MainTex;

[Pass Forward]
blend: alpha
cull: off
zwrite: off
[Vertex]
void main() {
    v_UV = a_UV;
    v_Color = a_Color * _Color;
    gl_Position = hf_MatrixVP * hf_ObjectToWorld * vec4(a_Position, 1.0);
}
[Fragment]
out vec4 o_Color;
void main() {
    o_Color = texture(_MainTex, v_UV) * v_Color;
}
