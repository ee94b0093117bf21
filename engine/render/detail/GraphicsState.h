#pragma once
// Internal: the draws queued for this frame's cameras (Graphics::DrawMesh) and the view of
// immediate draws, shared by Graphics and the render pipeline.
#include <vector>

#include "engine/core/math/Bounds.h"
#include "engine/core/math/Matrix4x4.h"

namespace engine {
class Mesh;
class Material;
namespace detail {

struct QueuedDraw {
    Mesh* mesh;
    Material* material;
    Matrix4x4 matrix;
    int layer;
    size_t firstInstance;
    int instanceCount;
    bool instanced;
    bool castShadows = true;
    Bounds bounds;            // each instance's, in its own space (the mesh's unless given)
};

struct GraphicsState {
    Matrix4x4 view, projection;
    std::vector<QueuedDraw> queued;
    std::vector<Matrix4x4> queuedMatrices;
    std::vector<float> queuedData;
};

}  // namespace detail
}  // namespace engine
