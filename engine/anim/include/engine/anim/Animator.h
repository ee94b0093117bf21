#pragma once
// Animator: runs an AnimatorController on its object after the frame's tweens (LateUpdate), so
// its offsets sit on top of whatever moved the object this frame.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/math/Quaternion.h"

namespace engine {

template <class T> class TypeBuilder;
class Transform;

class Animator : public Component {
public:
    static void Reflect(TypeBuilder<Animator>& b);

    const std::shared_ptr<AnimatorController>& controller() const { return _controllerData; }
    // Starts the controller's default state; parameters take their defaults.
    void SetController(std::shared_ptr<AnimatorController> controller);
    float speed() const { return _speed; }
    void SetSpeed(float s) { _speed = s; }

    // Parameters by name; names the controller does not have are ignored (getters answer 0).
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool v);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float v);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int v);
    int GetInteger(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    const std::string& currentState() const;
    // Seconds played in the current state, and that as a fraction of its clip.
    float stateTime() const { return _time; }
    float normalizedTime() const;
    bool IsInTransition() const { return _blend < 1.0f; }
    // Jumps to a state at once, without a cross-fade.
    void Play(const std::string& state);
    // Receives a non-transform property (for example "color") each frame; `neutral` is its value
    // in states whose clip has no track for it.
    void BindProperty(const std::string& property, Vector4 neutral, std::function<void(const Vector4&)> setter);

    // Advances by dt seconds and applies the pose (LateUpdate calls it with the frame step).
    void Tick(float dt);

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Channel {
        std::string path, property;
        Vector4 neutral;
        Transform* target = nullptr;
        bool resolved = false;
        Vector4 lastOffset;
        Vector4 lastWritten;   // what this channel left in the property; another writer changes it
        Quaternion lastWrittenRotation;
        bool written = false;
    };
    struct Binding {
        Vector4 neutral;
        std::function<void(const Vector4&)> setter;
    };
    void LoadFromField();
    void BuildChannels();
    int StateIndex(const std::string& name) const;
    Vector4 Sample(int state, float time, const Channel& ch) const;
    bool ConditionsMet(const AnimatorTransition& t) const;
    void Apply(Channel& ch, Vector4 value);
    void RemoveOffsets();

    std::string _controller;  // built-in name or asset path, from scene data
    float _speed = 1;

    std::shared_ptr<AnimatorController> _controllerData;
    std::unordered_map<std::string, float> _params;
    std::vector<Channel> _channels;
    std::unordered_map<std::string, Binding> _bindings;
    int _state = -1, _prevState = -1;
    float _time = 0, _prevTime = 0;
    float _blend = 1, _blendDuration = 0;
};

}  // namespace engine
