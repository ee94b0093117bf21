#pragma once
// SDL events to Input events (pointer in drawable pixels from the bottom left).
#include <SDL2/SDL.h>

#include "engine/input/KeyCode.h"

namespace engine {

KeyCode KeyCodeFromSdl(SDL_Keycode key);
// Feeds the pointer / key part of `e` to Input; scale turns window units into drawable pixels.
void FeedSdlEvent(const SDL_Event& e, float scaleX, float scaleY, int drawableHeight);

}  // namespace engine
