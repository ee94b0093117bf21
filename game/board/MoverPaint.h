#pragma once
// MoverPaint: the movers' colours (assets/Data/MoverPaint.json). Mover i wears colour i of the
// palette (round again after the last), so every mover is told apart at a glance; the paint
// goes on the parts the file lists, each a path below the mover's root:
//
//   {"colors": ["#EF5B5B", ...],
//    "parts": [{"path": "Model/Body"}, {"path": "Model/Hood", "whiten": 0.25},
//              {"path": "Sign", "generator": "MoverBadge"}]}
//
// A mesh part gets a material of its shader in the colour (lightened towards white by "whiten");
// a sprite part gets a new picture from the named texture generator in the colour.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/Color.h"

namespace engine {
class GameObject;
}

namespace hayfield {

struct MoverPaint {
    struct Part {
        std::string path;
        float whiten = 0;
        std::string generator;
    };
    std::vector<engine::Color> colors;
    std::vector<Part> parts;

    static constexpr const char* PATH = "Data/MoverPaint";
    // The runtime's palette, or nullptr when the file is missing or refused (logged, noted).
    static std::shared_ptr<const MoverPaint> Load();
    engine::Color ColorOf(int index) const;
    // Paints `mover` in colour `index`; false with a message per part the mover does not have.
    bool Apply(engine::GameObject* mover, int index, std::vector<std::string>& errors) const;
};

}  // namespace hayfield
