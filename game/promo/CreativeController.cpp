/*
 * Steps through a list of actions with one cursor, _currentIndex, which only moves forward. Start
 * chooses what drives it: a key subscription, or a first call to Execute that then reschedules
 * itself by timer. Execute publishes the action, applies the camera change if there is one, and
 * advances.
 */
#include "game/promo/CreativeController.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/input/Input.h"
#include "libs/rx/MessageBroker.h"
#include "libs/rx/Observables.h"
#include "libs/vcam/VirtualCamera.h"

namespace hayfield {

void CreativeController::Reflect(engine::TypeBuilder<CreativeController>& b) {
    b.Field("_autoPlay", &CreativeController::_autoPlay)
        .Field("_actionDataList", &CreativeController::_actionDataList)
        .Field("_executeKey", &CreativeController::_executeKey, engine::KeyCode::LeftShift);
}

// The choice of driver is made once here. Execute reads _autoPlay again on each run, so changing
// the flag later affects the timer but neither adds nor removes the key subscription.
void CreativeController::Start() {
    if (_autoPlay) {
        Execute();
        return;
    }
    rx::EveryUpdate()
        .Where([this](const long&) { return engine::Input::GetKeyDown(_executeKey); })
        .Subscribe([this](const long&) { Execute(); })
        .AddTo(this);
}

void CreativeController::Execute() {
    // Also what ends auto-play: after the last action the timer fires once more, and this return
    // comes before another wait is set.
    if (_currentIndex < 0 || _currentIndex >= static_cast<int>(_actionDataList.size())) return;
    const int index = _currentIndex;
    std::shared_ptr<CRActionData> data = _actionDataList[static_cast<size_t>(index)];
    if (data) {
        engine::Trace::Event("CRActionMessage", {{"index", index}, {"id", data->ID()},
                                                 {"type", static_cast<int>(data->ActionType())}});
        // Published before the priority changes, so a receiver called from here still finds the
        // camera's earlier priority.
        rx::MessageBroker::Default().Publish(CRActionMessage(data));
        if (data->ActionType() == CRActionType::Camera) {
            engine::GameObject* ref = data->Reference();
            vcam::VirtualCamera* cam = ref ? ref->GetComponent<vcam::VirtualCamera>() : nullptr;
            if (cam)
                cam->SetPriority(LIVE_PRIORITY);
            else
                engine::Log::Warning(fmt::format("CreativeController: action {} (Camera) refers to {}, which has no "
                                                 "virtual camera; the live camera stays as it is",
                                                 index, ref ? "'" + ref->name() + "'" : "no object"));
        }
    } else {
        engine::Log::Warning(fmt::format("CreativeController: action {} is empty; nothing published", index));
    }
    // Empty entries advance too, so a gap in the list cannot hold up the script.
    ++_currentIndex;
    if (!_autoPlay) return;
    // The timer's subscription dies with this component, so a pending wait never reaches a
    // destroyed controller.
    float wait = data ? data->AutoPlayInterval() : 1.0f;
    // The wait belongs to the action just run. With intervals of 2, an empty entry and 0.5, the
    // actions run at about 0, 2 and 3 seconds, as an empty entry waits 1 second.
    rx::Timer(wait).Subscribe([this](const long&) { Execute(); }).AddTo(this);
}

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::CreativeController)
