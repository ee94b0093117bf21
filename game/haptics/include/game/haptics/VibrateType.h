#pragma once
#include <cstdint>

namespace hayfield {

enum class VibrateType : int32_t { Heavy = 0, Medium = 1, Selection = 2 };

// "Heavy", "Medium", "Selection"; "other" for another value.
const char* ToString(VibrateType type);

}  // namespace hayfield
