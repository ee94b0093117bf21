#pragma once
// Internal: state shared by Graphics and the render pipeline.
#include <functional>
#include <vector>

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
};

struct GraphicsState {
    Matrix4x4 view, projection;
    std::vector<QueuedDraw> queued;
    std::vector<Matrix4x4> queuedMatrices;
    std::vector<float> queuedData;
    // Returns a framebuffer the screen's pixels can be read from (resolving multisampling).
    std::function<unsigned()> screenResolver;
};
GraphicsState& GetGraphicsState();

}  // namespace detail
}  // namespace engine
