#pragma once
// Demo: shows what the input facade reports. At each facade press a cube appears 10 units in
// front of the main camera under the pointer, and goes after 1 s of game time.
#include <memory>

#include "engine/core/Component.h"

namespace engine {
class Material;
template <class T> class TypeBuilder;
}  // namespace engine

namespace hayfield {

class Demo : public engine::Component {
public:
    void Update() override;

private:
    std::shared_ptr<engine::Material> _material;
};

}  // namespace hayfield
