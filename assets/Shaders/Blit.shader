// Straight copy of _MainTex.
[Shader]
tags: RenderType=Opaque

[Properties]
_MainTex = white

[Common]
#ifdef VERTEX
#define VARYING out
#else
#define VARYING in
#endif
VARYING vec2 v_UV;
uniform sampler2D _MainTex;

[Pass Copy]
cull: off
zwrite: off
ztest: always
[Vertex]
void main() {
    v_UV = a_UV;
    gl_Position = vec4(a_Position.xy, 0.0, 1.0);
}
[Fragment]
out vec4 o_Color;
void main() {
    o_Color = texture(_MainTex, v_UV);
}
