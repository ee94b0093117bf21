#pragma once
// InGameSceneModel: the HUD's data, read once from the stage order service when it is made
// (which consumes one stage pick).
#include "game/framework/Model.h"

namespace hayfield {

class InGameSceneModel : public Model {
public:
    InGameSceneModel();
    // The player's level number.
    int StageTotalCount() const { return _stageTotalCount; }
    // The stage id for that level.
    int StageId() const { return _stageId; }

private:
    int _stageTotalCount;
    int _stageId;
};

}  // namespace hayfield
