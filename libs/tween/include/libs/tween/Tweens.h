#pragma once
// Making tweens: ready-made targets (transforms, colour holders), any value through a getter and
// setter, path moves, sequences; killing tweens by target or id. Needs a running Runtime.
#include <concepts>
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "libs/tween/Sequence.h"
#include "libs/tween/Tween.h"

namespace engine {
class Transform;
}

namespace tween {

using engine::Color;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

struct PathOptions {
    int resolution = 0;          // samples per segment for the length table; 0: TweenSettings
    bool orientToPath = false;   // face along the path while moving (world rotation)
};

// Transform targets. Position and rotation are world values unless the name says Local.
Tween Move(Transform* t, Vector3 end, float duration);
Tween MoveLocal(Transform* t, Vector3 end, float duration);
Tween Rotate(Transform* t, Quaternion end, float duration);
Tween Rotate(Transform* t, Vector3 endEuler, float duration);
// Local Euler angles, each axis the shortest way round.
Tween RotateLocalEuler(Transform* t, Vector3 endEuler, float duration);
Tween RotateLocal(Transform* t, Quaternion end, float duration);
Tween Scale(Transform* t, Vector3 end, float duration);
Tween Scale(Transform* t, float uniformEnd, float duration);
Tween ScaleX(Transform* t, float end, float duration);
Tween ScaleY(Transform* t, float end, float duration);
Tween ScaleZ(Transform* t, float end, float duration);
// World position along a Catmull-Rom curve from the position at start through `waypoints`,
// at constant speed along the curve.
Tween Path(Transform* t, std::vector<Vector3> waypoints, float duration, PathOptions options = {});

// Any value through a getter and a setter; the start value is read when the tween starts.
Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
Tween To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float duration);
Tween To(std::function<Quaternion()> get, std::function<void(Quaternion)> set, Quaternion end, float duration);
Tween To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);
// A value from `start` to `end` handed to `set` each step; nothing is written before it starts.
Tween Float(float start, float end, float duration, std::function<void(float)> set);

template <class T>
concept ColorHolder = std::derived_from<T, engine::Object> && requires(T& h, engine::Color c) {
    { h.color() } -> std::convertible_to<engine::Color>;
    h.SetColor(c);
};
template <class T>
concept AlphaHolder = std::derived_from<T, engine::Object> && requires(T& h, float a) {
    { h.alpha() } -> std::convertible_to<float>;
    h.SetAlpha(a);
};

// Fades the alpha of a colour holder (color()/SetColor) or an alpha holder (alpha()/SetAlpha).
template <ColorHolder T>
Tween Fade(T* holder, float endAlpha, float duration);
template <AlphaHolder T>
Tween Fade(T* holder, float endAlpha, float duration);
template <ColorHolder T>
Tween ColorTo(T* holder, engine::Color end, float duration);

Sequence NewSequence();

// Kills every tween whose target is `target` (a transform, colour holder or SetTarget object).
int Kill(const engine::Object* target, bool complete = false);
int KillId(int id, bool complete = false);
int KillAll(bool complete = false);
// Tweens alive right now (running, waiting or nested in a sequence).
int ActiveCount();

namespace detail {
Tween HolderTween(engine::Object* target, std::function<float()> get, std::function<void(float)> set,
                  float end, float duration);
Tween HolderTween(engine::Object* target, std::function<Color()> get, std::function<void(Color)> set,
                  Color end, float duration);
}  // namespace detail

template <ColorHolder T>
Tween Fade(T* holder, float endAlpha, float duration) {
    // The tween checks the target before every call, so a raw pointer is safe here.
    return detail::HolderTween(
        holder, [holder] { return static_cast<engine::Color>(holder->color()).a; },
        [holder](float a) {
            engine::Color c = holder->color();
            c.a = a;
            holder->SetColor(c);
        },
        endAlpha, duration);
}

template <AlphaHolder T>
Tween Fade(T* holder, float endAlpha, float duration) {
    return detail::HolderTween(
        holder, [holder] { return static_cast<float>(holder->alpha()); }, [holder](float a) { holder->SetAlpha(a); },
        endAlpha, duration);
}

template <ColorHolder T>
Tween ColorTo(T* holder, engine::Color end, float duration) {
    return detail::HolderTween(
        holder, [holder] { return static_cast<engine::Color>(holder->color()); },
        [holder](engine::Color c) { holder->SetColor(c); }, end, duration);
}

}  // namespace tween
