/*
 * Routes vibration requests through the player's switch to a lazily made vibrator and traces the
 * outcome. With the switch off, Vibrate returns before creating one. In developer mode Awake also
 * adds an action per vibration type, whose ids are kept so that OnDestroy can remove them.
 */
#include "game/haptics/NelVibrateManager.h"

#include "engine/core/Runtime.h"
#include "engine/core/Trace.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "game/framework/DevActions.h"
#include "game/framework/SettingSwitches.h"
#include "game/haptics/VibratorFactory.h"

namespace hayfield {

void NelVibrateManager::Reflect(engine::TypeBuilder<NelVibrateManager>& b) {
    b.Field("IsDontDestroy", &NelVibrateManager::IsDontDestroy, true);
}
HF_REGISTER_COMPONENT(NelVibrateManager)

void NelVibrateManager::Awake() {
    NelSingletonComponent::Awake();
    // The losing copy must stop here, or it would add a second set of developer actions.
    if (IsDuplicate()) return;
    auto& rt = engine::Runtime::Get();
    if (!rt.options().developerMode) return;
    engine::Ref<NelVibrateManager> self(this);
    for (VibrateType t : {VibrateType::Heavy, VibrateType::Medium, VibrateType::Selection})
        _devActions.push_back(rt.Service<DevActions>().Add("Vibration", ToString(t), [self, t] {
            if (!self) return std::string("no vibration manager");
            self->Vibrate(t);
            // Vibrate has already checked the switch and traced a silenced event; this check only
            // picks the text to return.
            if (!SettingSwitches::IsOn(SettingSwitch::Vibration)) return std::string("vibration is switched off");
            return std::string(ToString(t)) + " on " + self->Vibrator().Name();
        }));
}

IVibrate& NelVibrateManager::Vibrator() {
    if (!_vibrator) _vibrator = _factory ? _factory() : VibratorFactory::GetVibrator();
    return *_vibrator;
}

void NelVibrateManager::Vibrate(VibrateType type) {
    if (!SettingSwitches::IsOn(SettingSwitch::Vibration)) {
        engine::Trace::Event("vibrate", {{"type", ToString(type)}, {"silenced", true}});
        return;
    }
    IVibrate& v = Vibrator();
    v.Vibrate(type);
    engine::Trace::Event("vibrate", {{"type", ToString(type)}, {"vibrator", v.Name()}});
}

void NelVibrateManager::VibrateIfPresent(VibrateType type) {
    if (NelVibrateManager* m = I()) m->Vibrate(type);
}

void NelVibrateManager::OnDestroy() {
    // If nothing ever asked for the vibrator, there is none to release.
    if (_vibrator) {
        _vibrator->Release();
        _vibrator.reset();
    }
    if (auto* actions = engine::Runtime::Get().FindService<DevActions>())
        for (int id : _devActions) actions->Remove(id);
    _devActions.clear();
}

}  // namespace hayfield
