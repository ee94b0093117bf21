/*
 * Registers Road as a component and exposes its _spline field through reflection.
 */
#include "game/board/Road.h"

#include "engine/core/serialize/TypeRegistry.h"

namespace hayfield {

void Road::Reflect(engine::TypeBuilder<Road>& b) { b.Field("_spline", &Road::_spline); }

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::Road)
