/*
 * Buffer and VertexArray make their GL objects on demand: a Bind that finds the name stale
 * generates a new one and adopts it. Upload, Orphan, Update and Describe bind the buffer first and
 * leave it bound. A new name comes without contents or layout, so the caller has to supply them
 * again.
 */
#include "engine/gpu/Buffer.h"

#include "GL.h"

namespace engine::gpu {

namespace {
GLenum Target(BufferKind k) { return k == BufferKind::Index ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER; }
}  // namespace

Buffer::~Buffer() { Release(); }

void Buffer::Release() {
    if (live()) glDeleteBuffers(1, &_name);
    _name = 0;
    _capacity = 0;
}

void Buffer::Bind() {
    if (!active()) return;
    if (Stale()) {
        GLuint n = 0;
        glGenBuffers(1, &n);
        Adopt(n);
        _capacity = 0;
    }
    // An index buffer bound here is also recorded in the vertex array bound at that moment.
    glBindBuffer(Target(_kind), _name);
}

void Buffer::Upload(const void* data, size_t bytes, bool dynamic) {
    if (!active()) return;
    Bind();
    // With a capacity of 100, a dynamic upload of 80 bytes reuses the storage and one of 120
    // reallocates it.
    if (bytes > _capacity || !dynamic) {
        glBufferData(Target(_kind), static_cast<GLsizeiptr>(bytes), data, dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        _capacity = bytes;
    } else if (bytes) {
        glBufferSubData(Target(_kind), 0, static_cast<GLsizeiptr>(bytes), data);
    }
}

void Buffer::Orphan(size_t bytes) {
    if (!active()) return;
    Bind();
    // Null data asks for new storage, so the driver need not wait for draws still reading the old.
    glBufferData(Target(_kind), static_cast<GLsizeiptr>(bytes), nullptr, GL_DYNAMIC_DRAW);
    _capacity = bytes;
}

void Buffer::Update(size_t offset, const void* data, size_t bytes) {
    if (!active() || !bytes) return;
    Bind();
    // The range must lie inside storage that Upload or Orphan has allocated.
    glBufferSubData(Target(_kind), static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
}

VertexArray::~VertexArray() {
    if (live()) glDeleteVertexArrays(1, &_name);
}

bool VertexArray::Bind() {
    if (!active()) return false;
    // True tells the caller to describe the layout again.
    bool fresh = Stale();
    if (fresh) {
        GLuint n = 0;
        glGenVertexArrays(1, &n);
        Adopt(n);
    }
    glBindVertexArray(_name);
    return fresh;
}

void VertexArray::Describe(Buffer& buffer, int stride, std::initializer_list<VertexAttribute> attributes, unsigned divisor) {
    if (!active()) return;
    // glVertexAttribPointer captures the buffer bound now; this vertex array must be bound
    // already.
    buffer.Bind();
    for (const VertexAttribute& a : attributes) {
        glEnableVertexAttribArray(a.location);
        glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(a.offset));
        if (divisor) glVertexAttribDivisor(a.location, divisor);
    }
}

void VertexArray::Disable(unsigned first, unsigned count) {
    if (!active()) return;
    for (unsigned i = 0; i < count; ++i) glDisableVertexAttribArray(first + i);
}

}  // namespace engine::gpu
