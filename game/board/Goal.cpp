/*
 * Registers Goal as a component with the engine's type registry.
 */
#include "game/board/Goal.h"

#include "engine/core/serialize/TypeRegistry.h"

HF_REGISTER_COMPONENT(hayfield::Goal)
