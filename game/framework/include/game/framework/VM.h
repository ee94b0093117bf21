#pragma once
// VM<T>: base component of view-models over a model T. Init stores the model, then Bind copies
// it to the screen and SetEvent subscribes; InitAsync awaits Prepare first. The model is disposed
// when the view-model is destroyed.
#include <memory>
#include <type_traits>

#include "engine/core/Component.h"
#include "game/framework/Model.h"
#include "libs/task/Task.h"
#include "libs/task/Tasks.h"

namespace hayfield {

template <class T>
    requires std::is_base_of_v<Model, T>
class VM : public engine::Component {
public:
    virtual void Init(std::shared_ptr<T> prop) {
        _prop = std::move(prop);
        Bind();
        SetEvent();
    }
    // Like Init, with Prepare awaited before Bind; a failing step fails the task. Bound to this
    // view-model: destroyed while preparing, it never binds.
    virtual task::Task<void> InitAsync(std::shared_ptr<T> prop) {
        _prop = std::move(prop);
        co_await Prepare();
        Bind();
        SetEvent();
    }
    // The bound model, or nullptr before Init.
    const std::shared_ptr<T>& prop() const { return _prop; }
    // Subclasses overriding OnDestroy call this.
    void OnDestroy() override {
        if (_prop) _prop->Dispose();
    }

protected:
    // Asynchronous preparation before binding; completes at once by default.
    virtual task::Task<void> Prepare() { return task::CompletedTask(); }
    virtual void Bind() {}
    virtual void SetEvent() {}

    std::shared_ptr<T> _prop;
};

}  // namespace hayfield
