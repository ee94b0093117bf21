// Replacement shader: every object as a solid white mask.
[Shader]
tags: RenderType=Opaque

[Pass Mask]
[Vertex]
void main() {
    gl_Position = hf_MatrixVP * hf_ObjectToWorld * vec4(a_Position, 1.0);
}
[Fragment]
out vec4 o_Color;
void main() {
    o_Color = vec4(1.0);
}
