// The browser has one context, the page's canvas: no offscreen rendering there.
#include "engine/platform/GLContext.h"

namespace engine {

std::unique_ptr<GLContext> CreateOffscreenContext(const OffscreenContextDef&, std::string* error) {
    if (error) *error = "the browser build renders only into the page's canvas (no --headless rendering)";
    return nullptr;
}

}  // namespace engine
