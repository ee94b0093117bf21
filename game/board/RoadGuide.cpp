/*
 * Registers RoadGuide as a component and exposes its _road field through reflection.
 */
#include "game/board/RoadGuide.h"

#include "engine/core/serialize/TypeRegistry.h"

namespace hayfield {

void RoadGuide::Reflect(engine::TypeBuilder<RoadGuide>& b) { b.Field("_road", &RoadGuide::_road); }

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::RoadGuide)
