/*
 * Passes every setting straight through to the one RenderLook held by the RenderContext, so no
 * value is cached here and a change shows at the next read.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>

#include "detail/RenderContext.h"

namespace engine {

namespace {
detail::RenderLook& Look() { return detail::RenderContext::Get().look; }
}  // namespace

Color RenderSettings::skyTopColor() { return Look().skyTop; }
void RenderSettings::SetSkyTopColor(Color c) { Look().skyTop = c; }
Color RenderSettings::skyHorizonColor() { return Look().skyHorizon; }
void RenderSettings::SetSkyHorizonColor(Color c) { Look().skyHorizon = c; }
Color RenderSettings::ambientSkyColor() { return Look().ambientSky; }
void RenderSettings::SetAmbientSkyColor(Color c) { Look().ambientSky = c; }
Color RenderSettings::ambientGroundColor() { return Look().ambientGround; }
void RenderSettings::SetAmbientGroundColor(Color c) { Look().ambientGround = c; }
int RenderSettings::shadowMapSize() { return Look().shadowMapSize; }
// Sizes out of range are clamped, not refused: 100 becomes 256 and 8192 becomes 4096.
void RenderSettings::SetShadowMapSize(int texels) { Look().shadowMapSize = std::clamp(texels, 256, 4096); }
// Also puts the shadow map size back to its default.
void RenderSettings::Reset() { Look() = {}; }

}  // namespace engine
