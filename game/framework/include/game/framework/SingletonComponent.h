#pragma once
// SingletonComponent<T>: a scene component with one live instance. A second one destroys its
// object when created; _isDontDestroy() (false unless overridden) keeps the instance across loads.
#include "engine/core/Component.h"
#include "game/framework/InstanceLookup.h"

namespace hayfield {

template <class T>
class SingletonComponent : public engine::Component {
public:
    // The live instance (found in the loaded scenes when none is stored), or nullptr.
    static T* I() { return FindInstance<T>(); }

    // Subclasses overriding Awake call this first and return when IsDuplicate() is true.
    void Awake() override {
        if (I() != static_cast<T*>(this)) {
            engine::Object::Destroy(gameObject());
            return;
        }
        if (_isDontDestroy()) engine::Object::DontDestroyOnLoad(gameObject());
    }

protected:
    virtual bool _isDontDestroy() const { return false; }
    // True once this copy has lost to the live instance and is being destroyed.
    bool IsDuplicate() const { return gameObject()->IsDestroying(); }
};

}  // namespace hayfield
