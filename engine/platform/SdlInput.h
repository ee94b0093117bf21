#pragma once
// SDL events to Input events (pointer in drawable pixels from the bottom left).
#include <SDL2/SDL.h>

#include "engine/input/KeyCode.h"

namespace engine {

KeyCode KeyCodeFromSdl(SDL_Keycode key);
// Feeds the pointer / finger / key part of `e` to Input; scale turns window units into drawable
// pixels. Mouse events SDL makes up from a finger still arrive, so taps work as clicks too.
void FeedSdlEvent(const SDL_Event& e, float scaleX, float scaleY, int drawableWidth, int drawableHeight);

}  // namespace engine
