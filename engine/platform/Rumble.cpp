/*
 * Plays simple rumbles through SDL on the first haptic device that opens and supports them; each
 * Rumble holds one reference on SDL's haptic subsystem, taken in OpenFirst and given back by the
 * destructor.
 */
#include "engine/platform/Rumble.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace engine {

std::unique_ptr<Rumble> Rumble::OpenFirst() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            const char* n = SDL_HapticName(i);
            return std::unique_ptr<Rumble>(new Rumble(h, n ? n : "haptic device"));
        }
        SDL_HapticClose(h);
    }
    // Balances the init above, since no Rumble exists to do it later.
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    return nullptr;
}

Rumble::~Rumble() {
    SDL_HapticClose(static_cast<SDL_Haptic*>(_device));
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

// A negative length is raised to 0 before the cast, which would otherwise turn -1 into 4294967295
// ms.
void Rumble::Play(float strength, int milliseconds) {
    SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(_device), std::clamp(strength, 0.0f, 1.0f),
                         static_cast<Uint32>(std::max(milliseconds, 0)));
}

}  // namespace engine
