#pragma once
// Mesh: vertex streams and triangle indices; uploaded to GL on first draw after a change.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/Bounds.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/gpu/Buffer.h"

namespace engine {

enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

class Mesh {
public:
    Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Shared built-in shapes: unit cube, sphere of diameter 1, capsule and cylinder of height 2 and
    // radius 0.5 along y, a 10 x 10 plane on xz facing +y, a 1 x 1 quad on xy facing -z.
    static std::shared_ptr<Mesh> Primitive(PrimitiveType type);

    // What made it ("Cube", a generator's name), for data that names meshes; may be empty.
    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;   // empty, or one per position
    std::vector<Vector2> uvs;       // empty, or one per position
    std::vector<Color> colors;      // empty (white), or one per position
    std::vector<uint32_t> indices;  // triangles; front faces wind clockwise as seen by the viewer

    // Call after editing the vectors so the next draw uploads them.
    void MarkChanged();
    void Clear();
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& bounds() const { return _bounds; }
    // Dynamic meshes keep their GL buffers and overwrite them in place.
    void SetDynamic(bool dynamic) { _dynamic = dynamic; }
    int vertexCount() const { return static_cast<int>(positions.size()); }

    // GPU side, used by the renderer: binds the vertex array (uploading if changed); true when
    // the array was just made in this context.
    bool Bind();
    uint64_t version() const { return _version; }

private:
    Bounds _bounds;
    bool _dynamic = false;
    uint64_t _version;  // unique across meshes (Mesh.cpp)
    uint64_t _uploaded = 0;
    gpu::VertexArray _vao;
    gpu::Buffer _vbo{gpu::BufferKind::Vertex}, _ibo{gpu::BufferKind::Index};
    std::vector<float> _interleaved;
};

}  // namespace engine
