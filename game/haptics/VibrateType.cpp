/*
 * Gives the names used in vibration traces and developer actions, with "other" for unlisted
 * values.
 */
#include "game/haptics/VibrateType.h"

namespace hayfield {

const char* ToString(VibrateType type) {
    switch (type) {
        case VibrateType::Heavy: return "Heavy";
        case VibrateType::Medium: return "Medium";
        case VibrateType::Selection: return "Selection";
    }
    return "other";
}

}  // namespace hayfield
