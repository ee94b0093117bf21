#pragma once
// The GPU layer: the one place in the engine that calls GLES 3 (WebGL2 in the browser); only the
// platform's context code (EGL, SDL, fences) calls GL besides it.
//
// The platform attaches a context and detaches it when it goes. Every GPU object remembers the
// context generation it was made in: after a change its name is stale, is never deleted against
// another context, and is made again on next use.
#include <cstdint>
#include <functional>

namespace engine::gpu {

enum class BlendMode : uint8_t { Off, Alpha, Premultiplied, Additive, Multiply };
enum class CullMode : uint8_t { Back, Front, Off };
enum class DepthTest : uint8_t { LessEqual, Less, Equal, Always };

// The fixed-function state of a draw. Apply() sends only what differs from what the context has.
struct RenderState {
    BlendMode blend = BlendMode::Off;
    CullMode cull = CullMode::Off;  // front faces wind clockwise
    bool depthTest = false;
    DepthTest depthFunc = DepthTest::LessEqual;
    bool depthWrite = true;
    bool alphaToCoverage = false;
    bool polygonOffset = false;  // fill offset by (offsetFactor, offsetUnits)
    float offsetFactor = 0, offsetUnits = 0;
    bool operator==(const RenderState&) const = default;
};

// ---- the current context (platform side) ----
void Attach();
void Detach();
bool active();
// Changes whenever a context comes or goes; 0 without one.
unsigned generation();
// What "the screen" is: the framebuffer draws to it go to, and how to get one its pixels can be
// read from (resolving multisampling); without a reader the screen framebuffer is read.
void SetScreenFramebuffer(unsigned framebuffer);
unsigned screenFramebuffer();
void SetScreenReader(std::function<unsigned()> reader);
unsigned ScreenReadFramebuffer();

// ---- state ----
void Apply(const RenderState& state);
// What the context has now (as last applied).
const RenderState& state();
// Draws go to `framebuffer` (0: the default one), in the given viewport.
void BindFramebuffer(unsigned framebuffer);
unsigned boundFramebuffer();
void Viewport(int x, int y, int width, int height);
// Samples per pixel of the bound framebuffer (1 without multisampling).
int Samples();
// Clears the bound framebuffer's colour and/or depth (their write masks on).
void Clear(bool color, const float rgba[4], bool depth, float depthValue);
// Texture units: the active one (where Texture::Bind and uploads bind) and a texture on a unit.
void ActiveTextureUnit(int unit);
void BindTexture(int unit, unsigned texture);

// ---- draws: triangles with 32-bit indices of the bound vertex array ----
void DrawIndexed(int indexCount, size_t firstIndex = 0);
void DrawIndexedInstanced(int indexCount, int instances);

// RGBA8 rows of `framebuffer`, bottom first, into `out` (width * height * 4 bytes).
void ReadPixels(unsigned framebuffer, int width, int height, uint8_t* out);
// Waits until the GPU has finished every command so far (benchmarks).
void Finish();

// The driver's name and version, for keys of cached program binaries.
const char* DriverName();
const char* DriverVersion();

}  // namespace engine::gpu
