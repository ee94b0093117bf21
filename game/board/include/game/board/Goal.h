#pragma once
// Goal: marks a goal area (an object with this and a collider).
#include "engine/core/Component.h"

namespace hayfield {

class Goal : public engine::Component {};

}  // namespace hayfield
