#pragma once
// NelRecordingValidator: a marker kept across scene loads that says a recording session runs;
// it has no behaviour of its own.
#include "game/framework/NelSingletonComponent.h"

namespace hayfield {

class NelRecordingValidator : public NelSingletonComponent<NelRecordingValidator> {};

}  // namespace hayfield
