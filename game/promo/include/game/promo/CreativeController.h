#pragma once
// CreativeController: runs the scene's creative script, one action per press of the execute key,
// or (auto-play) all of them at their authored intervals. Every action is published as a
// CRActionMessage; a Camera action then gives its reference's virtual camera priority 99.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/input/KeyCode.h"
#include "game/promo/CRActionData.h"

namespace engine { template <class T> class TypeBuilder; }

namespace hayfield {

class CreativeController : public engine::Component {
public:
    static constexpr int LIVE_PRIORITY = 99;

    static void Reflect(engine::TypeBuilder<CreativeController>& b);
    // The controller created most recently (nullptr once it is gone).
    static CreativeController* I() { return engine::Runtime::Get().Service<Instance>().ref.get(); }

    void Awake() override { engine::Runtime::Get().Service<Instance>().ref = this; }
    void Start() override;
    // Runs the next action; in auto-play the one after follows on a timer tied to this component.
    void Execute();

    bool autoPlay() const { return _autoPlay; }
    void SetAutoPlay(bool on) { _autoPlay = on; }
    const std::vector<std::shared_ptr<CRActionData>>& actionDataList() const { return _actionDataList; }
    void SetActionDataList(std::vector<std::shared_ptr<CRActionData>> list) { _actionDataList = std::move(list); }
    engine::KeyCode executeKey() const { return _executeKey; }
    void SetExecuteKey(engine::KeyCode k) { _executeKey = k; }
    int currentIndex() const { return _currentIndex; }

private:
    bool _autoPlay = false;
    std::vector<std::shared_ptr<CRActionData>> _actionDataList;
    engine::KeyCode _executeKey = engine::KeyCode::LeftShift;
    int _currentIndex = 0;
    struct Instance {  // the last one woken, per runtime
        engine::Ref<CreativeController> ref;
    };
};

}  // namespace hayfield
