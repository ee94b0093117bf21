#pragma once
// AnimatorController: parameters, states (one clip each) and transitions, in code or JSON.
//
//   {"parameters": [{"name": "Angry", "type": "Trigger"}], "defaultState": "Idle",
//    "states": [{"name": "Idle", "clip": {"length": 2, "loop": true, "tracks": [
//        {"path": "", "property": "localScale", "keys": [[0, 1, 1, 1], [1, 1, 1.03, 1], [2, 1, 1, 1]]}]}}],
//    "transitions": [{"from": "*", "to": "Angry", "conditions": [{"parameter": "Angry", "mode": "If"}], "duration": 0.1},
//                    {"from": "Angry", "to": "Idle", "exitTime": 1, "duration": 0.15}]}
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    float defaultValue = 0;  // bools and triggers: non-zero is set
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    std::string from;          // a state name, or "*" for any other state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    float exitTime = -1;       // >= 0: only once the state's clip has played this fraction
    float duration = 0.1f;     // cross-fade, seconds
};

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    float speed = 1;
};

struct AnimatorController {
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // empty: the first state

    const AnimatorState* FindState(const std::string& name) const;
    const AnimatorParameter* FindParameter(const std::string& name) const;
    // Unknown states or parameters in transitions; empty when sound.
    std::string Validate() const;

    // nullptr with a message in *error for malformed JSON.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& j, std::string* error = nullptr);
    // A built-in controller by name ("Character"), else a JSON file below the asset root.
    static std::shared_ptr<AnimatorController> Load(const std::string& nameOrPath, std::string* error = nullptr);
    // Idle breathing, a "Walk" bool for a bobbing walk and an "Angry" trigger: a shake, a puff
    // and a red flush through the "color" property, then back to idle.
    static std::shared_ptr<AnimatorController> Character();
};

}  // namespace engine
