/*
 * Turns move and revert messages into changes of one camera's field of view. Awake stores the
 * starting value and subscribes; from then on the two handlers share that value and a single tween
 * handle, which each of them kills before doing anything else.
 */
#include "game/promo/CrashMovieHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "game/board/Messages.h"
#include "libs/rx/MessageBroker.h"
#include "libs/tween/Tweens.h"

namespace hayfield {

void CrashMovieHandler::Reflect(engine::TypeBuilder<CrashMovieHandler>& b) {
    b.Field("_crashCamera", &CrashMovieHandler::_crashCamera)
        .Field("_zoomFOV", &CrashMovieHandler::_zoomFOV, 20.0f)
        .Field("_zoomDuration", &CrashMovieHandler::_zoomDuration, 1.0f)
        .Field("_zoomDelay", &CrashMovieHandler::_zoomDelay, 1.0f)
        .Field("_zoomEase", &CrashMovieHandler::_zoomEase, tween::Ease::Linear);
}

void CrashMovieHandler::Awake() {
    // Must be read before a zoom can change it. Without a camera it stays 0, which is never
    // applied, as both handlers test the camera.
    if (_crashCamera) _defaultFOV = _crashCamera->fieldOfView();
    rx::MessageBroker::Default().Receive<OnMove>().Subscribe([this](const OnMove&) { PlayZoom(); }).AddTo(this);
    rx::MessageBroker::Default().Receive<OnRevert>().Subscribe([this](const OnRevert&) { ResetZoom(); }).AddTo(this);
}

// Starts from the stored value, not the current one, so a move during a zoom restarts the shot.
// With the default delay and duration of 1 second each, the zoom ends about 2 seconds after the
// last move.
void CrashMovieHandler::PlayZoom() {
    _zoomTween.Kill();
    if (!_crashCamera) return;
    // The callback holds its own reference and tests it at each step, as the camera may be gone
    // before the tween ends.
    engine::Ref<vcam::VirtualCamera> cam = _crashCamera;
    _zoomTween = tween::Float(_defaultFOV, _zoomFOV, _zoomDuration,
                              [cam](float fov) {
                                  if (cam) cam->SetFieldOfView(fov);
                              })
                     .SetDelay(_zoomDelay)
                     .SetEase(_zoomEase)
                     .SetLink(gameObject());
}

void CrashMovieHandler::ResetZoom() {
    _zoomTween.Kill();
    if (_crashCamera) _crashCamera->SetFieldOfView(_defaultFOV);
}

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::CrashMovieHandler)
