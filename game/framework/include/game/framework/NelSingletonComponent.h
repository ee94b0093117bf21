#pragma once
// NelSingletonComponent<T>: a scene component kept across scene loads while IsDontDestroy is on
// (the default); a copy brought by a later load destroys its own object when created.
#include "engine/core/Component.h"
#include "game/framework/InstanceLookup.h"

namespace hayfield {

template <class T>
class NelSingletonComponent : public engine::Component {
public:
    bool IsDontDestroy = true;

    // The live instance (found in the loaded scenes when none is stored), or nullptr.
    static T* I() { return FindInstance<T>(); }

    // Subclasses overriding Awake call this first and return when IsDuplicate() is true.
    void Awake() override {
        if (!IsDontDestroy) return;
        if (I() != static_cast<T*>(this)) {
            engine::Object::Destroy(gameObject());
            return;
        }
        engine::Object::DontDestroyOnLoad(gameObject());
    }
    void Start() override {}

protected:
    // True once this copy has lost to the live instance and is being destroyed.
    bool IsDuplicate() const { return gameObject()->IsDestroying(); }
};

}  // namespace hayfield
