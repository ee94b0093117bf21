/*
 * Maps eases to names and back, and gives access to the curves and the tween settings. ParseEase
 * and EaseName share the NAMES table, and EaseName is also handed to the engine's enum
 * registration during static initialization, so the names written in scenes come from the same
 * table.
 */
#include "libs/tween/Ease.h"

#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/serialize/FieldCodec.h"
#include "libs/tween/TweenSettings.h"
#include "detail/EaseCurves.h"

namespace tween {

namespace {

struct Named {
    Ease ease;
    std::string_view name;
};
// A new ease needs a row here and a larger array size; without a row EaseName reports it as
// "Unset" and ParseEase cannot find it.
constexpr std::array<Named, 32> NAMES{{
    {Ease::Unset, "Unset"},         {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"},       {Ease::OutSine, "OutSine"},       {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},       {Ease::OutQuad, "OutQuad"},       {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},     {Ease::OutCubic, "OutCubic"},     {Ease::InOutCubic, "InOutCubic"},
    {Ease::InQuart, "InQuart"},     {Ease::OutQuart, "OutQuart"},     {Ease::InOutQuart, "InOutQuart"},
    {Ease::InQuint, "InQuint"},     {Ease::OutQuint, "OutQuint"},     {Ease::InOutQuint, "InOutQuint"},
    {Ease::InExpo, "InExpo"},       {Ease::OutExpo, "OutExpo"},       {Ease::InOutExpo, "InOutExpo"},
    {Ease::InCirc, "InCirc"},       {Ease::OutCirc, "OutCirc"},       {Ease::InOutCirc, "InOutCirc"},
    {Ease::InBack, "InBack"},       {Ease::OutBack, "OutBack"},       {Ease::InOutBack, "InOutBack"},
    {Ease::InElastic, "InElastic"}, {Ease::OutElastic, "OutElastic"}, {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBounce, "InBounce"},   {Ease::OutBounce, "OutBounce"},   {Ease::InOutBounce, "InOutBounce"},
}};

// Keeps only letters and digits, in lower case, so "in-out_Sine" and "InOutSine" both become
// "inoutsine". The unsigned char casts matter because the cctype functions are undefined for
// negative values.
std::string Fold(std::string_view s) {
    std::string r;
    for (char c : s)
        if (std::isalnum(static_cast<unsigned char>(c))) r += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

}  // namespace

float Evaluate(Ease ease, float t) { return detail::EaseAt(ease, t); }

// Empty or unknown text gives nullopt, while "unset" is a valid name and gives Ease::Unset.
std::optional<Ease> ParseEase(std::string_view name) {
    std::string folded = Fold(name);
    for (const auto& n : NAMES)
        if (Fold(n.name) == folded) return n.ease;
    return std::nullopt;
}

std::string_view EaseName(Ease ease) {
    for (const auto& n : NAMES)
        if (n.ease == ease) return n.name;
    return "Unset";
}

namespace {
// Ease fields are written by name in scenes ("_zoomEase": "OutSine").
const bool registered = [] {
    // The two values are the ends of the enum's range, so an ease added after InOutBounce has to
    // replace it here.
    engine::RegisterEnum(Ease::Unset, Ease::InOutBounce, EaseName);
    return true;
}();
}  // namespace

// One set per runtime, so a test that changes them leaves the next runtime's defaults alone.
TweenSettings& Settings() { return engine::Runtime::Get().Service<TweenSettings>(); }

}  // namespace tween
