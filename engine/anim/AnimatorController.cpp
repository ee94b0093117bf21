/*
 * Builds the data that Animator runs: parameters, states with their clips, and transitions. Load
 * either returns the built-in Character controller or parses a JSON asset and passes it to
 * FromJson, which fills a controller and has Validate check the names that link its parts. A
 * failure found on the way gives a null pointer, plus a message if the caller passed an error
 * string. Character is put together in code and does not go through Validate.
 */
#include "engine/anim/AnimatorController.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"

namespace engine {

// Null when no state has the name. The pointer leads into the states vector, so adding states can
// invalidate it.
const AnimatorState* AnimatorController::FindState(const std::string& name) const {
    for (auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

const AnimatorParameter* AnimatorController::FindParameter(const std::string& name) const {
    for (auto& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

std::string AnimatorController::Validate() const {
    if (states.empty()) return "a controller needs at least one state";
    if (!defaultState.empty() && !FindState(defaultState)) return "unknown default state \"" + defaultState + "\"";
    for (auto& t : transitions) {
        if (t.from != "*" && !FindState(t.from)) return "transition from unknown state \"" + t.from + "\"";
        if (!FindState(t.to)) return "transition to unknown state \"" + t.to + "\"";
        for (auto& c : t.conditions)
            if (!FindParameter(c.parameter)) return "transition " + t.from + " -> " + t.to + " uses unknown parameter \"" + c.parameter + "\"";
        // Such a transition would pass ConditionsMet at once and leave its source state as soon as
        // that is blended in.
        if (t.conditions.empty() && t.exitTime < 0)
            return "transition " + t.from + " -> " + t.to + " has neither conditions nor an exit time";
    }
    return {};
}

namespace {

// A missing key succeeds and leaves out at its default. A value that is not a string, or not among
// names, fails with a message listing the accepted names.
template <class E>
bool EnumFrom(const nlohmann::json& j, const char* key, std::initializer_list<std::pair<const char*, E>> names, E& out,
              std::string& err) {
    if (!j.contains(key)) return true;
    if (j[key].is_string())
        for (auto& [n, v] : names)
            if (j[key].get<std::string>() == n) {
                out = v;
                return true;
            }
    std::string all;
    for (auto& [n, v] : names) all += (all.empty() ? "" : ", ") + std::string(n);
    err = std::string(key) + ": " + j[key].dump() + " is not one of " + all;
    return false;
}

bool ReadClip(const nlohmann::json& j, AnimationClip& clip, std::string& err) {
    clip.length = j.value("length", 1.0f);
    clip.loop = j.value("loop", false);
    for (auto& jt : j.value("tracks", nlohmann::json::array())) {
        AnimationTrack t;
        t.path = jt.value("path", "");
        t.property = jt.value("property", "");
        t.smooth = jt.value("smooth", true);
        if (t.property.empty()) {
            err = "a track needs a \"property\"";
            return false;
        }
        for (auto& k : jt.value("keys", nlohmann::json::array())) {
            // Time plus one to four values: [0.5, 1, 2] sets x to 1 and y to 2 at 0.5 seconds, and
            // the other components keep their defaults.
            if (!k.is_array() || k.size() < 2 || k.size() > 5) {
                err = "a key is [time, x, y, z, w] with one to four values, got " + k.dump();
                return false;
            }
            Keyframe kf;
            kf.time = k[0].get<float>();
            for (size_t i = 1; i < k.size(); ++i) kf.value[static_cast<int>(i - 1)] = k[i].get<float>();
            // AnimationTrack::Evaluate finds keys by binary search and needs them sorted. Equal
            // times pass and make the value jump.
            if (!t.keys.empty() && kf.time < t.keys.back().time) {
                err = "keys of " + t.property + " are not in time order";
                return false;
            }
            t.keys.push_back(kf);
        }
        clip.tracks.push_back(std::move(t));
    }
    return true;
}

}  // namespace

// err carries a failure through the steps: once it is set, the later loops stop at their first
// element and the final check drops the controller. A missing required key makes at() throw, and a
// wrong type makes get() throw; the catch turns both into a message.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& j, std::string* error) {
    auto c = std::make_shared<AnimatorController>();
    std::string err;
    try {
        for (auto& jp : j.value("parameters", nlohmann::json::array())) {
            AnimatorParameter p;
            p.name = jp.at("name").get<std::string>();
            if (!EnumFrom<AnimatorParameterType>(jp, "type", {{"Float", AnimatorParameterType::Float}, {"Int", AnimatorParameterType::Int},
                                                  {"Bool", AnimatorParameterType::Bool}, {"Trigger", AnimatorParameterType::Trigger}},
                                                  p.type, err))
                break;
            // Defaults are stored as floats, so true becomes 1 and false 0.
            if (jp.contains("default")) p.defaultValue = jp["default"].is_boolean() ? (jp["default"].get<bool>() ? 1.0f : 0.0f) : jp["default"].get<float>();
            c->parameters.push_back(p);
        }
        for (auto& js : j.value("states", nlohmann::json::array())) {
            if (!err.empty()) break;
            AnimatorState s;
            s.name = js.at("name").get<std::string>();
            s.speed = js.value("speed", 1.0f);
            s.clip.name = s.name;
            if (js.contains("clip") && !ReadClip(js["clip"], s.clip, err)) err = "state " + s.name + ": " + err;
            c->states.push_back(std::move(s));
        }
        for (auto& jt : j.value("transitions", nlohmann::json::array())) {
            if (!err.empty()) break;
            AnimatorTransition t;
            t.from = jt.value("from", "*");
            t.to = jt.at("to").get<std::string>();
            // Negative means no exit time, matching the tests in Validate and Animator::Tick.
            t.exitTime = jt.value("exitTime", -1.0f);
            t.duration = jt.value("duration", 0.1f);
            for (auto& jc : jt.value("conditions", nlohmann::json::array())) {
                AnimatorCondition cond;
                cond.parameter = jc.at("parameter").get<std::string>();
                cond.threshold = jc.value("threshold", 0.0f);
                if (!EnumFrom<AnimatorConditionMode>(jc, "mode", {{"If", AnimatorConditionMode::If}, {"IfNot", AnimatorConditionMode::IfNot},
                                                     {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
                                                     {"Equals", AnimatorConditionMode::Equals}, {"NotEqual", AnimatorConditionMode::NotEqual}},
                                                     cond.mode, err))
                    break;
                t.conditions.push_back(cond);
            }
            c->transitions.push_back(std::move(t));
        }
        c->defaultState = j.value("defaultState", "");
    } catch (const nlohmann::json::exception& e) {
        err = e.what();
    }
    // Skipped after a failed read, so the message about the actual cause is kept.
    if (err.empty()) err = c->Validate();
    if (!err.empty()) {
        if (error) *error = err;
        return nullptr;
    }
    return c;
}

std::shared_ptr<AnimatorController> AnimatorController::Load(const std::string& nameOrPath, std::string* error) {
    // The built-in name is tested before the disk, so an asset file with exactly this name is not
    // reached.
    if (nameOrPath == "Character") return Character();
    std::string root = Resources::assetRoot();
    std::ifstream in(root + "/" + nameOrPath);
    if (!in) {
        if (error) *error = "cannot open " + nameOrPath;
        return nullptr;
    }
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        if (error) *error = nameOrPath + ": not valid JSON";
        return nullptr;
    }
    std::string err;
    auto c = FromJson(j, &err);
    if (!c && error) *error = nameOrPath + ": " + err;
    return c;
}

std::shared_ptr<AnimatorController> AnimatorController::Character() {
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"Angry", AnimatorParameterType::Trigger, 0}, {"Walk", AnimatorParameterType::Bool, 0}};

    AnimatorState idle{"Idle", {"Idle", 2.0f, true, {}}, 1};
    // First and last key are equal, so the loop wraps without a jump.
    idle.clip.tracks.push_back({"", "localScale", {{0, {1, 1, 1, 0}}, {1, {1.02f, 1.04f, 1.02f, 0}}, {2, {1, 1, 1, 0}}}, true});

    AnimatorState walk{"Walk", {"Walk", 0.5f, true, {}}, 1};
    // Two hops for one sway from side to side: the body is down at 0 and 0.25, just where the tilt
    // below reaches -4 and 4.
    walk.clip.tracks.push_back({"", "localPosition", {{0, {}}, {0.125f, {0, 0.08f, 0, 0}}, {0.25f, {}}, {0.375f, {0, 0.08f, 0, 0}}, {0.5f, {}}}, true});
    walk.clip.tracks.push_back({"", "localEulerAngles", {{0, {0, 0, -4, 0}}, {0.25f, {0, 0, 4, 0}}, {0.5f, {0, 0, -4, 0}}}, true});

    // A stamp and a head shake that die down, a puff, and a red flush that fades back.
    AnimatorState angry{"Angry", {"Angry", 1.2f, false, {}}, 1};
    AnimationTrack shake{"", "localEulerAngles", {}, true};
    const int shakes = 10;
    for (int i = 0; i <= shakes; ++i) {
        // Keys run from 0.05 to 0.95 in steps of 0.09, and the sign flips each time. For i = 1 the
        // key is at 0.14 with y 12.6 and z 5.04; by i = 9 the amplitude is down to 1.4.
        float t = 0.05f + i * 0.09f;
        float amp = (i == 0 || i == shakes) ? 0.0f : 14.0f * (1.0f - static_cast<float>(i) / shakes);
        float sign = (i % 2) ? 1.0f : -1.0f;
        shake.keys.push_back({t, {0, amp * sign, amp * sign * 0.4f, 0}});
    }
    // Goes in front because keys must stay in time order; the pose rests until 0.05.
    shake.keys.insert(shake.keys.begin(), {0, {}});
    angry.clip.tracks.push_back(shake);
    angry.clip.tracks.push_back({"", "localPosition", {{0, {}}, {0.12f, {0, 0.18f, 0, 0}}, {0.24f, {}}, {0.36f, {0, 0.1f, 0, 0}}, {0.48f, {}}}, true});
    angry.clip.tracks.push_back({"", "localScale", {{0, {1, 1, 1, 0}}, {0.15f, {1.15f, 0.88f, 1.15f, 0}}, {0.35f, {0.95f, 1.1f, 0.95f, 0}}, {0.6f, {1, 1, 1, 0}}}, true});
    // Not a transform property, so it has an effect only through a setter given to BindProperty.
    // The red holds from 0.2 to 0.8 and is gone at 1.2, the clip length.
    angry.clip.tracks.push_back({"", "color", {{0, {1, 1, 1, 1}}, {0.2f, {1, 0.32f, 0.28f, 1}}, {0.8f, {1, 0.32f, 0.28f, 1}}, {1.2f, {1, 1, 1, 1}}}, true});

    c->states = {idle, walk, angry};
    c->defaultState = "Idle";
    // Order matters: Angry stands first and wins over Walk when both are due. Exit time 1 ends
    // Angry after 1.2 seconds at normal speed, and a Walk still set takes over once Idle is
    // blended in. A trigger set again during Angry is not used up there, so it fires after the
    // return to Idle.
    c->transitions = {
        {"*", "Angry", {{"Angry", AnimatorConditionMode::If, 0}}, -1, 0.08f},
        {"Angry", "Idle", {}, 1.0f, 0.2f},
        {"Idle", "Walk", {{"Walk", AnimatorConditionMode::If, 0}}, -1, 0.15f},
        {"Walk", "Idle", {{"Walk", AnimatorConditionMode::IfNot, 0}}, -1, 0.15f},
    };
    return c;
}

}  // namespace engine
