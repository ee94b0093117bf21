/*
 * Hands out one shared material per shader and colour, with each colour channel rounded to 8 bits
 * in the key. Entries are weak, so a material lives only while someone holds it.
 */
#include "engine/render/SharedMaterials.h"

#include "engine/core/Runtime.h"
#include "engine/render/Material.h"

namespace engine {

std::shared_ptr<Material> SharedMaterials::Get(const std::string& shader, Color c) {
    auto q = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
    auto& slot = Runtime::Get().Service<SharedMaterials>()._materials[{shader, q(c.r), q(c.g), q(c.b), q(c.a)}];
    if (auto m = slot.lock()) return m;
    auto m = std::make_shared<Material>(shader);
    m->SetColor(c);
    slot = m;
    return m;
}

}  // namespace engine
