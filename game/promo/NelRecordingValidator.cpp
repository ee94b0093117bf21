/*
 * Makes the marker component known to the engine's type registry.
 */
#include "game/promo/NelRecordingValidator.h"

#include "engine/core/serialize/TypeRegistry.h"

HF_REGISTER_COMPONENT(hayfield::NelRecordingValidator)
