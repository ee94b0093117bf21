/*
 * Loads the three master data tables when the component wakes and hands the parameter rows to
 * ParameterService, which answers lookups by keyword. In developer mode it also adds one action
 * per parameter row, which prints the value as that service gives it. The ids of those actions are
 * kept so that OnDestroy can take them away again.
 */
#include "game/framework/LocalMasterDataModel.h"

#include <fmt/format.h>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "game/framework/DevActions.h"
#include "game/framework/ParameterService.h"

namespace hayfield {

void LocalMasterDataModel::Reflect(engine::TypeBuilder<LocalMasterDataModel>& b) {
    b.Field("IsDontDestroy", &LocalMasterDataModel::IsDontDestroy, true)
        .Field("_param", &LocalMasterDataModel::_paramPath)
        .Field("_stageNormal", &LocalMasterDataModel::_stageNormalPath)
        .Field("_stageNormalOrder", &LocalMasterDataModel::_stageNormalOrderPath);
}
HF_REGISTER_COMPONENT(LocalMasterDataModel)

void LocalMasterDataModel::Awake() {
    NelSingletonComponent::Awake();
    // A duplicate stops before loading, so it does not hand ParameterService a second set of rows;
    // having no action ids, it removes none in OnDestroy.
    if (IsDuplicate()) return;
    _param = engine::Resources::Load<ParameterMasterData>(_paramPath);
    _stageNormal = engine::Resources::Load<StageNormalMasterData>(_stageNormalPath);
    _stageNormalOrder = engine::Resources::Load<StageNormalOrderMasterData>(_stageNormalOrderPath);
    Init();

    auto& rt = engine::Runtime::Get();
    if (!rt.options().developerMode || !_param) return;
    for (const ParameterDTO& row : *_param->Values) {
        // Copied into the action, which runs after this loop has ended and looks the value up
        // afresh each time.
        std::string key = row.Keyword;
        _devActions.push_back(rt.Service<DevActions>().Add("Parameters", key, [key] {
            const ParameterService& p = ParameterService::I();
            return fmt::format("{} = {} (int {}, bool {})", key, p.GetParam(key), p.GetInt(key), p.GetBool(key));
        }));
    }
}

void LocalMasterDataModel::Init() {
    // A refused table hands over no rows: lookups answer 0.
    ParameterService::I().Init(_param ? _param->Values : nullptr);
}

void LocalMasterDataModel::OnDestroy() {
    if (auto* actions = engine::Runtime::Get().FindService<DevActions>())
        for (int id : _devActions) actions->Remove(id);
    _devActions.clear();
}

}  // namespace hayfield
