/*
 * Reads the stage total and a stage id from NormalStageService once, when constructed.
 */
#include "game/flow/InGameSceneModel.h"

#include "game/flow/NormalStageService.h"

namespace hayfield {

InGameSceneModel::InGameSceneModel()
    : _stageTotalCount(NormalStageService::I().TotalCount()), _stageId(NormalStageService::I().GetStageId()) {}

}  // namespace hayfield
