#pragma once
// Vertex and index buffers, and vertex arrays that read them.
#include <cstddef>
#include <initializer_list>

#include "engine/gpu/Handle.h"

namespace engine::gpu {

enum class BufferKind : uint8_t { Vertex, Index };

class Buffer final : public Handle {
public:
    explicit Buffer(BufferKind kind = BufferKind::Vertex) : _kind(kind) {}
    ~Buffer();
    void Release();
    // Binds it (made on first use in this context). An index buffer binds to the bound vertex array.
    void Bind();
    // Replaces the contents: a `dynamic` buffer is overwritten in place while the data fits its
    // storage; otherwise the data gets new storage of its own size.
    void Upload(const void* data, size_t bytes, bool dynamic);
    // New storage of `bytes`, contents undefined (draws still reading the old storage keep it).
    void Orphan(size_t bytes);
    // Overwrites bytes from `offset` (within the storage).
    void Update(size_t offset, const void* data, size_t bytes);
    size_t capacity() { return Stale() ? 0 : _capacity; }

private:
    BufferKind _kind;
    size_t _capacity = 0;
};

// Float attributes: `components` floats at `offset` bytes into each element of `stride` bytes.
struct VertexAttribute {
    unsigned location;
    int components;
    size_t offset;
};

class VertexArray final : public Handle {
public:
    VertexArray() = default;
    ~VertexArray();
    // Binds it; true when it was just made in this context and its layout needs describing.
    bool Bind();
    // With a vertex array bound: the attributes read `buffer`, one element per vertex (divisor 0)
    // or per `divisor` instances.
    static void Describe(Buffer& buffer, int stride, std::initializer_list<VertexAttribute> attributes, unsigned divisor = 0);
    static void Disable(unsigned firstLocation, unsigned count);
};

}  // namespace engine::gpu
