// What the page (and the browser tests driving it) can ask the running game.
#include <emscripten/emscripten.h>
#include <fmt/format.h>

#include <string>

#include "engine/core/FindObject.h"
#include "engine/core/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/board/Mover.h"

extern "C" {

// Where mover `id` ("A", "B"...) is on the page, in CSS pixels from the top left, as
// "x,y"; an empty text when the board has no such mover or no camera shows it.
EMSCRIPTEN_KEEPALIVE const char* hayfield_mover_on_page(const char* id) {
    static std::string out;
    out.clear();
    engine::Camera* cam = engine::Camera::main();
    if (!cam || !id) return out.c_str();
    for (hayfield::Mover* m : engine::FindObjectsOfType<hayfield::Mover>()) {
        if (m->name() != std::string("Mover") + id) continue;
        engine::Vector3 aim = m->transform()->position();
        if (auto* box = m->GetComponent<engine::BoxCollider>()) aim = m->transform()->TransformPoint(box->center());
        engine::Vector3 s = cam->WorldToScreenPoint(aim);
        double dpr = emscripten_get_device_pixel_ratio();
        out = fmt::format("{:.1f},{:.1f}", s.x / dpr, (engine::Screen::height() - s.y) / dpr);
        break;
    }
    return out.c_str();
}
}
