#pragma once
// MeshFilter: which mesh a MeshRenderer on the same object draws.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter final : public Component {
public:
    const std::shared_ptr<Mesh>& mesh() const { return _mesh; }
    void SetMesh(std::shared_ptr<Mesh> m) { _mesh = std::move(m); }

private:
    std::shared_ptr<Mesh> _mesh;
};

}  // namespace engine
