// Road ribbon: soft grey asphalt with fine grain, white edge lines and a dashed centre line, or
// (_Road.x = 1) a packed dirt path with wheel ruts and grassy edges. u runs across, v along.
[Shader]
tags: RenderType=Opaque
queue: Geometry

[Properties]
_Color = 0.43 0.44 0.46 1
_LineColor = 0.96 0.95 0.90 1
_Road = 0 1.6 0 0

[Common]
#ifdef VERTEX
#define VARYING out
#else
#define VARYING in
#endif
VARYING vec3 v_WorldPos;
VARYING vec3 v_Normal;
VARYING vec2 v_UV;
uniform vec4 _Color;
uniform vec4 _LineColor;
uniform vec4 _Road;

[Pass Forward]
cull: off
[Vertex]
void main() {
    vec4 wp = hf_ObjectToWorld * vec4(a_Position, 1.0);
    v_WorldPos = wp.xyz;
    v_Normal = mat3(hf_ObjectToWorld) * a_Normal;
    v_UV = a_UV;
    gl_Position = hf_MatrixVP * wp;
}
[Fragment]
out vec4 o_Color;
float hash12(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash12(i), hash12(i + vec2(1.0, 0.0)), f.x), mix(hash12(i + vec2(0.0, 1.0)), hash12(i + 1.0), f.x), f.y);
}
// 1 inside a line of half-width w around c (in u), soft over a pixel.
float band(float u, float c, float w) {
    float d = abs(u - c) - w;
    float aa = fwidth(u) * 0.75;
    return 1.0 - smoothstep(-aa, aa, d);
}
void main() {
    vec3 n = normalize(v_Normal);
    float u = v_UV.x, v = v_UV.y;
    float widthU = 1.0 / max(_Road.y, 0.01);  // one world unit in u
    vec2 wp = v_WorldPos.xz;
    float grain = noise(wp * 9.0) * 0.6 + noise(wp * 31.0) * 0.4;
    float blotch = noise(wp * 0.9);
    float edge = min(u, 1.0 - u);
    vec3 albedo;
    if (_Road.x < 0.5) {
        albedo = _Color.rgb * (0.9 + grain * 0.16) * (0.95 + blotch * 0.08);
        // Worn, darker strips where wheels run, lighter dust near the kerb.
        albedo *= 1.0 - 0.05 * (band(u, 0.3, 0.08) + band(u, 0.7, 0.08));
        albedo = mix(albedo * 1.08, albedo, smoothstep(0.0, 0.12, edge));
        float lines = band(u, 0.075, 0.06 * widthU * 0.5);
        lines = max(lines, band(1.0 - u, 0.075, 0.06 * widthU * 0.5));
        float dash = step(0.45, fract(v));
        lines = max(lines, band(u, 0.5, 0.05 * widthU * 0.5) * dash);
        albedo = mix(albedo, _LineColor.rgb * (0.92 + grain * 0.08), lines);
    } else {
        vec3 dirt = vec3(0.62, 0.50, 0.34) * (0.86 + grain * 0.22) * (0.92 + blotch * 0.14);
        float ruts = band(u, 0.3, 0.07) + band(u, 0.7, 0.07);
        dirt *= 1.0 - 0.12 * ruts;
        vec3 grassy = vec3(0.36, 0.55, 0.22) * (0.85 + grain * 0.3);
        float tuft = smoothstep(0.02, 0.16, edge + (noise(wp * 6.0) - 0.5) * 0.12);
        albedo = mix(grassy, dirt, tuft);
        albedo = mix(albedo, _LineColor.rgb * vec3(0.98, 0.93, 0.82), band(u, 0.03, 0.02) * 0.6);
        albedo = mix(albedo, _LineColor.rgb * vec3(0.98, 0.93, 0.82), band(1.0 - u, 0.03, 0.02) * 0.6);
    }
    // Sides of the slab a little darker than the top.
    if (abs(n.y) < 0.5) albedo *= 0.7;
    vec3 l = normalize(hf_LightDirection.xyz);
    float shadow = hf_Shadow(v_WorldPos, n);
    float wrap = clamp((dot(n, l) + 0.4) / 1.4, 0.0, 1.0);
    float diffuse = wrap * wrap * (3.0 - 2.0 * wrap) * shadow;
    vec3 ambient = mix(hf_AmbientGround.rgb, hf_AmbientSky.rgb, n.y * 0.5 + 0.5);
    vec3 c = albedo * (ambient * 0.62 + hf_LightColor.rgb * diffuse * 0.62);
    o_Color = vec4(c, 1.0);
}
