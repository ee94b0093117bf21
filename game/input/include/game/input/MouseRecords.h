#pragma once
// The samples of one pointer recording: the primary button's held state and the pointer position
// once per frame, at game time (seconds; a finished recording starts at 0).
#include <vector>

#include "engine/core/math/Vector2.h"

namespace hayfield {

struct MouseClickRecord {
    float Time = 0;
    bool IsLeftDown = false;
    bool operator==(const MouseClickRecord&) const = default;
};

struct MouseMoveRecord {
    float Time = 0;
    engine::Vector2 Viewport;       // x / width, y / height
    engine::Vector2 FixedPosition;  // y / height; x from the centre line in heights, + 0.5
    bool operator==(const MouseMoveRecord&) const = default;
};

struct MouseRecords {
    std::vector<MouseClickRecord> ClickRecords;
    std::vector<MouseMoveRecord> MoveRecords;
    bool operator==(const MouseRecords&) const = default;
};

}  // namespace hayfield
