// The browser's rumble: the page's vibration call, where the browser has one (phones).
#include <emscripten.h>

#include "engine/platform/Rumble.h"

namespace engine {

namespace {
EM_JS(int, hf_can_vibrate, (), { return typeof navigator !== "undefined" && typeof navigator.vibrate === "function" ? 1 : 0; });
EM_JS(void, hf_vibrate, (int ms), { navigator.vibrate(ms); });
}  // namespace

std::unique_ptr<Rumble> Rumble::OpenFirst() {
    if (!hf_can_vibrate()) return nullptr;
    return std::unique_ptr<Rumble>(new Rumble(nullptr, "browser vibration"));
}

Rumble::~Rumble() = default;

// The page's call knows no strength: the length carries the weight.
void Rumble::Play(float /*strength*/, int milliseconds) {
    if (milliseconds > 0) hf_vibrate(milliseconds);
}

}  // namespace engine
