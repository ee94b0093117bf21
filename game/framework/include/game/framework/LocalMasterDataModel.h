#pragma once
// LocalMasterDataModel: the scene's master-data tables, kept across scene loads. On creation it
// loads the three tables named by its fields and hands the parameter rows to ParameterService.
// A table that is refused stays empty (the loader said why) and the service keeps answering 0.
#include <memory>
#include <string>
#include <vector>

#include "game/framework/MasterData.h"
#include "game/framework/NelSingletonComponent.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace hayfield {

class LocalMasterDataModel : public NelSingletonComponent<LocalMasterDataModel> {
public:
    static void Reflect(engine::TypeBuilder<LocalMasterDataModel>& b);
    void Awake() override;
    void OnDestroy() override;

    // Hands the parameter rows to ParameterService::I(), replacing what it held.
    void Init();

private:
    // Asset paths of the three tables (Resources paths without extension).
    std::string _paramPath = "Data/MasterData/Parameter";
    std::string _stageNormalPath = "Data/MasterData/StageNormal";
    std::string _stageNormalOrderPath = "Data/MasterData/StageNormalOrder";

    std::shared_ptr<ParameterMasterData> _param;
    std::shared_ptr<StageNormalMasterData> _stageNormal;
    std::shared_ptr<StageNormalOrderMasterData> _stageNormalOrder;
    std::vector<int> _devActions;
};

}  // namespace hayfield
