#pragma once
// Named easing curves: Linear and the standard Penner set. Every curve maps 0 to 0 and 1 to 1;
// Back and Elastic overshoot in between.
#include <optional>
#include <string_view>

namespace tween {

enum class Ease {
    Unset,  // the project-wide default ease (TweenSettings::defaultEase)
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// The eased value of t in [0, 1]; Unset evaluates the project-wide default.
float Evaluate(Ease ease, float t);
// The ease named `name`: "OutQuad", "out-quad", "out quad" and "outquad" all name OutQuad.
std::optional<Ease> ParseEase(std::string_view name);
// The canonical name ("OutQuad"); "Unset" for Unset.
std::string_view EaseName(Ease ease);

}  // namespace tween
