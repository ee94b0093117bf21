// Shell grass in one pass: the mesh is drawn once, at the stack's base, and each fragment steps
// down the shells its view ray crosses (hf_InstanceData: _Stack.w levels, top first) until one is
// covered. That is the picture of a drawn stack of shells at the cost of one fetch per level
// instead of a whole shaded fragment per shell. The depth written is the covered shell's, so
// what stands in the grass is hidden by the blades in front of it as before.
// The blade field comes from a small tileable texture (_Blades: a the blade surface's height,
// rgb its colour under unit light, times _ShadeScale, worked out on the CPU for this grass's
// colours); a shell is covered where the surface stands above it. Wind is worked out per vertex
// and bends the upper shells; the cut mask (_CutMask.a) lowers the blades to stubble and takes
// the colour from the mown field (_BladesMown) where the grass was mown.
[Shader]
tags: RenderType=Grass
queue: AlphaTest
// WHOLE_MASK: every cell of the cut mask alike, _MaskValue instead of the texture.
keywords: WHOLE_MASK

[Properties]
_BaseColor = 0.12 0.30 0.09 1
_TipColor = 0.72 0.89 0.36 1
_Params = 40 1 0.12 24
_MaskRect = -5 -5 0.1 0.1
_Stack = 0 0.3 0 8
_CutMask = white
_MaskValue = 1
_Blades = black
_BladesMown = black
_BladeHeights = black
_BladeGrid = 64 0.015625 0 0
_ShadeScale = 1 1 0 0
_BladeScale = 0.125
_BladeTop = 1

[Common]
#ifdef VERTEX
#define VARYING out
#else
#define VARYING in
#endif
VARYING vec4 v_Mask;      // the base point and the ray's move from the base to the top, over the mask's 0..1 square
VARYING vec2 v_Sway;      // wind at the top shell, over the blade texture
VARYING vec4 v_Tex;       // the same base point and move over the blade texture, in texels
VARYING vec4 v_Depth;     // clip z, w at the base and at the top shell
VARYING vec3 v_Shadow0;
VARYING vec3 v_Shadow1;
// The same for every pixel: worked out once per vertex instead of per pixel.
flat VARYING vec3 v_Sky;
flat VARYING vec3 v_Sun;
flat VARYING vec3 v_Glow;
flat VARYING vec4 v_March;  // the height between two shells, shells per unit of height, eps, standing
uniform vec4 _BaseColor;
uniform vec4 _TipColor;
uniform vec4 _Params;
uniform vec4 _MaskRect;
uniform vec4 _Stack;  // xyz: the top shell's offset (local), w: levels drawn
uniform vec4 _ShadeScale;  // x: of _Blades' colour, y: of _BladesMown's
uniform float _BladeScale;
uniform float _BladeTop;   // the tallest blade surface in _Blades
uniform vec4 _BladeGrid;  // x: texels along a side of _Blades and _BladeHeights (a power of two), y: 1 / x
uniform mat4 _WorldToLocal;
uniform float _MaskValue;
// Read at full precision: a low one is emulated on CPU renderers, at a cost per fetch.
precision highp sampler2D;
uniform sampler2D _CutMask;
uniform sampler2D _Blades;
uniform sampler2D _BladesMown;
uniform sampler2D _BladeHeights;  // each texel's 2x2 block of heights (rgba), read unfiltered

[Pass Forward]
cull: off
[Vertex]
void main() {
    vec3 cam = (_WorldToLocal * vec4(hf_CameraPosition.xyz, 1.0)).xyz;
    // The upper shells, seen from the camera, stand out beyond the base's far edges: push the
    // vertices there out to where the top shell's outline falls on the base plane, so those
    // fragments are drawn too (the ray then misses the stack where no shell is over it). Which
    // way a vertex's edge faces comes from its uv, 0..1 across each quad of the base (a plane,
    // or the stubble's cells).
    vec3 a = a_Position;
    vec3 x = a + _Stack.xyz;
    vec2 beyond = (x + (x - cam) * (_Stack.y / max(cam.y - x.y, 1e-4))).xz - a.xz;
    vec2 side = a_UV - 0.5;
    a.xz += beyond * step(0.0, beyond * side);
    vec4 wp = hf_ObjectToWorld * vec4(a, 1.0);
    // Wind: two travelling waves and a slow gust, bending more towards the tips.
    float t = hf_Time.x;
    float wave = sin(t * 1.6 + dot(wp.xz, vec2(0.45, 0.25))) * 0.6
               + sin(t * 2.7 + wp.x * 1.3 - wp.z * 0.7) * 0.25
               + sin(t * 0.5 + wp.z * 0.15) * 0.35;
    v_Sway = normalize(vec2(1.0, 0.45)) * (wave * 0.055 * _Params.y);
    // Where the ray from the camera to this base point crosses the top shell's plane.
    vec3 toCam = cam - a;
    vec3 top = a + toCam * (_Stack.y / max(toCam.y, 1e-4));
    vec2 step = top.xz - _Stack.xz - a.xz;
    v_Mask = vec4((a.xz - _MaskRect.xy) * _MaskRect.zw, step * _MaskRect.zw);
    vec4 topWorld = hf_ObjectToWorld * vec4(top, 1.0);
    vec4 topClip = hf_MatrixVP * topWorld;
    gl_Position = hf_MatrixVP * wp;
    v_Depth = vec4(gl_Position.zw, topClip.zw);
    float bladeScale = _Params.x * _BladeScale * _BladeGrid.x;
    // Texel centres at whole numbers, as a filtered fetch weighs them.
    v_Tex = vec4(a.xz, step) * bladeScale - vec4(0.5, 0.5, 0.0, 0.0);
    v_Sway *= bladeScale;
    float dh = 1.0 / max(_Stack.w - 1.0, 1.0);
    v_March = vec4(dh, max(_Stack.w - 1.0, 1.0), 0.25 / _Params.w, mix(_Params.z, 1.0, _MaskValue));
    v_Shadow0 = hf_ShadowCoord(wp.xyz, vec3(0.0, 1.0, 0.0));
    v_Shadow1 = hf_ShadowCoord(topWorld.xyz, vec3(0.0, 1.0, 0.0));
    float wrap = clamp((hf_LightDirection.y + 0.5) / 1.5, 0.0, 1.0);
#ifdef WHOLE_MASK
    float light = 0.62 * _ShadeScale.x;  // one field: its scale goes with the light
#else
    float light = 0.62;
#endif
    v_Sky = hf_AmbientSky.rgb * light;
    v_Sun = hf_LightColor.rgb * (wrap * light);
    // Sunlit tips glow slightly, as light through thin leaves (0.7^3: the cube of where the eye
    // meets the blade, a little below its surface).
    v_Glow = _TipColor.rgb * hf_LightColor.rgb * (0.12 * 0.343);
}
[Fragment]
out vec4 o_Color;
// Where the ray stands at height h (0 base .. 1 top shell) over the blade texture, in texels.
vec2 BladeAt(float h) { return v_Tex.xy + v_Tex.zw * h + v_Sway * (h * h); }
// The blade surface's height there, filtered as _Blades is, from one texel read: a filtered
// fetch reads four texels, and gathering them is most of what a fetch costs on a CPU.
float HeightAt(float h) {
    vec2 p = BladeAt(h);
    vec2 i = floor(p), f = p - i;
    vec4 q = texelFetch(_BladeHeights, ivec2(i) & (int(_BladeGrid.x) - 1), 0);
    vec2 x = mix(q.xz, q.yw, f.x);
    return mix(x.x, x.y, f.y);
}
void main() {
    int levels = int(_Stack.w);
    float dh = v_March.x, eps = v_March.z;
    // The ray over the mask's 0..1 square: m0 + ms * h.
    vec2 m0 = v_Mask.xy, ms = v_Mask.zw;
    // The cut mask once, half way up: it changes over many blades, not from shell to shell.
#ifdef WHOLE_MASK
    float mask = _MaskValue;
    float standing = v_March.w;
#else
    float mask = textureLod(_CutMask, m0 + ms * 0.5, 0.0).a;
    float standing = mix(_Params.z, 1.0, mask);
#endif
    // Only the shells the ray crosses inside the mesh's extent, and none higher than the tallest
    // blade here can reach: a shell is covered where the blade surface stands above it (as far
    // as a shell's soft rim reached half coverage), which no blade does above `reach`.
    vec2 across = 1.0 / mix(vec2(1e-6), ms, greaterThan(abs(ms), vec2(1e-6)));
    vec2 ta = -m0 * across, tb = ta + across;
    vec2 lo = min(ta, tb), hi = max(ta, tb);
    float enter = max(lo.x, lo.y), leave = min(hi.x, hi.y);
    float reach = _BladeTop * standing - eps;
    int kTop = min(levels - 1, int(floor(min(max(reach, 0.0), leave) * v_March.y + 1e-3)));
    int kBottom = max(0, int(ceil(enter * v_March.y - 1e-3)));
    float h = -1.0, height = 0.0;
    // Top shell first, three shells a trip: their fetches do not wait on each other and the
    // loop's bookkeeping is paid a third as often. The base is covered wherever it is.
    for (int k = kTop; k >= kBottom; k -= 3) {
        vec3 hs = (float(k) - vec3(0.0, 1.0, 2.0)) * dh;
        vec3 b = vec3(HeightAt(hs.x), HeightAt(hs.y), HeightAt(hs.z));
        if (k == 0 || b.x * standing - hs.x >= eps) { h = hs.x; height = b.x; break; }
        if (k - 1 < kBottom) break;
        if (k == 1 || b.y * standing - hs.y >= eps) { h = hs.y; height = b.y; break; }
        if (k - 2 < kBottom) break;
        if (k == 2 || b.z * standing - hs.z >= eps) { h = hs.z; height = b.z; break; }
    }
    // Past the base's edge with no shell over it: nothing of this stack is here.
    if (h < 0.0) discard;
    vec2 depth = mix(v_Depth.xy, v_Depth.zw, h);
    gl_FragDepth = (depth.x / depth.y) * 0.5 + 0.5;
    // Shaded by the height of the blade's surface, not of the shell: neighbouring patches drawn
    // with different shell counts then keep one tone. The colour for that height is the texel's.
    vec2 uv = (BladeAt(h) + 0.5) * _BladeGrid.y;
#ifdef WHOLE_MASK
    vec3 colour = textureLod(_Blades, uv, 0.0).rgb;
#else
    vec3 colour = mix(textureLod(_BladesMown, uv, 0.0).rgb * _ShadeScale.y, textureLod(_Blades, uv, 0.0).rgb * _ShadeScale.x, mask);
#endif
    float surface = height * standing;
    float shadow = hf_ShadowAt(mix(v_Shadow0, v_Shadow1, h));
    vec3 c = colour * (v_Sky + v_Sun * shadow) + v_Glow * (surface * surface * surface * shadow);
    o_Color = vec4(c, 1.0);
}
