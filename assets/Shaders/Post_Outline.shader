// Outline image effect. Pass 0 blurs the mask's alpha along _BlurDirection and carries the sharp
// mask in red; pass 1 lays _OutlineColor where the blur reaches outside the sharp mask.
[Shader]
tags: RenderType=Opaque

[Properties]
_MainTex = black
_BlurDirection = 1 0 0 0

[Common]
#ifdef VERTEX
#define VARYING out
#else
#define VARYING in
#endif
VARYING vec2 v_UV;
uniform sampler2D _MainTex;
uniform vec4 _BlurDirection;
uniform vec4 _OutlineColor;

[Pass Blur]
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
    // Taps spread over about 1/90 of the screen's height, so the rim is as wide on a large
    // screen as on a small one (never closer than 1.5 pixels apart).
    vec2 size = vec2(textureSize(_MainTex, 0));
    float stepPx = max(1.5, size.y * 0.0028);
    vec2 stepUv = _BlurDirection.xy * stepPx / size;
    const float w[5] = float[5](0.2270, 0.1946, 0.1216, 0.0541, 0.0162);
    float a = texture(_MainTex, v_UV).a * w[0];
    for (int i = 1; i < 5; ++i) {
        a += texture(_MainTex, v_UV + stepUv * float(i)).a * w[i];
        a += texture(_MainTex, v_UV - stepUv * float(i)).a * w[i];
    }
    float sharp = texture(_MainTex, v_UV).r;
    o_Color = vec4(sharp, 0.0, 0.0, clamp(a * 2.2, 0.0, 1.0));
}

[Pass Composite]
blend: alpha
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
    vec4 m = texture(_MainTex, v_UV);
    float rim = m.a * (1.0 - m.r);
    o_Color = vec4(_OutlineColor.rgb, _OutlineColor.a * rim);
}
