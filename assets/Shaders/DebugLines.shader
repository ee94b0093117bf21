// Development lines: positions already in normalised device coordinates, vertex colours,
// alpha blended over everything.
[Shader]
tags: RenderType=Transparent
queue: Overlay

[Common]
#ifdef VERTEX
#define VARYING out
#else
#define VARYING in
#endif
VARYING vec4 v_Color;

[Pass Lines]
blend: alpha
cull: off
zwrite: off
ztest: always
[Vertex]
void main() {
    v_Color = a_Color;
    gl_Position = vec4(a_Position.xy, 0.0, 1.0);
}
[Fragment]
out vec4 o_Color;
void main() {
    o_Color = v_Color;
}
