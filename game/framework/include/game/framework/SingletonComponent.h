#pragma once
// SingletonComponent<T>: a scene component with one live instance. A second one destroys its
// object when created; _isDontDestroy() (false unless overridden) keeps the instance across loads.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/FindObject.h"
#include "engine/core/Runtime.h"

namespace hayfield {

template <class T>
class SingletonComponent : public engine::Component {
public:
    // The live instance (found in the loaded scenes when none is stored), or nullptr.
    // A "none" is remembered until the scenes change in a way that could bring one.
    static T* I() {
        Slot& s = engine::Runtime::Get().Service<Slot>();
        T* p = s.instance.get();
        if (p && !p->IsDestroying()) return p;
        if (!p && s.absentAt == engine::LookupGeneration<T>()) return nullptr;
        p = engine::FindObjectOfType<T>();
        s.instance = p;
        s.absentAt = p ? 0 : engine::LookupGeneration<T>();
        return p;
    }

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

private:
    // The instance found last, per runtime.
    struct Slot {
        engine::Ref<T> instance;
        uint64_t absentAt = 0;
    };
};

}  // namespace hayfield
