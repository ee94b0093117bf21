#pragma once
// The part of the screen the board is framed into, and the marker of the HUD rectangles it keeps
// clear of.
#include "engine/core/Component.h"
#include "engine/core/Screen.h"

namespace hayfield {

// Marks a HUD rectangle the board is never framed under (the title, a button in its row). A marked
// rectangle in the upper half of the screen takes the strip down to its lower edge, one in the
// lower half the strip up to its upper edge.
class KeepBoardClear : public engine::Component {};

// The safe area (pixels, origin bottom left) less the strips of the active marked rectangles, as
// the canvases last laid them out.
engine::Rect BoardBand();

}  // namespace hayfield
