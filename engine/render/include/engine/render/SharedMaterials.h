#pragma once
// One material per shader and colour for the current runtime, so parts that look alike share it
// (and draw instanced). A caller that changes a shared material's values clones it first.
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/core/math/Color.h"

namespace engine {

class Material;

class SharedMaterials {
public:
    static std::shared_ptr<Material> Get(const std::string& shader, Color color);

private:
    // Colours count as equal to a 1/255 step.
    using Key = std::tuple<std::string, int, int, int, int>;
    std::map<Key, std::weak_ptr<Material>> _materials;
};

}  // namespace engine
