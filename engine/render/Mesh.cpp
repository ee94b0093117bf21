/*
 * Builds, edits and uploads triangle meshes. The vertex arrays are public and changed directly, so
 * after an edit MarkChanged must be called: Bind compares _version with _uploaded and sends the
 * data again only when they differ. Bounds are kept apart from this and follow the positions only
 * when RecalculateBounds is called. Primitive builds a shape on first request and then returns the
 * same shared mesh from the render context, so an edit to it shows wherever that shape is used.
 */
#include "engine/render/Mesh.h"

#include <atomic>
#include <cmath>
#include <map>

#include "detail/RenderContext.h"

namespace engine {

namespace {
constexpr int FLOATS_PER_VERTEX = 12;  // position 3, normal 3, uv 2, colour 4

struct Builder {
    Mesh& m;
    uint32_t Add(Vector3 p, Vector3 n, Vector2 uv) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.uvs.push_back(uv);
        return static_cast<uint32_t>(m.positions.size() - 1);
    }
    // Orders the triangle so its face normal agrees with the vertex normals (front = clockwise).
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        Vector3 face = Vector3::Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        Vector3 n = m.normals[a] + m.normals[b] + m.normals[c];
        // Shape code may pass corners in either direction: a face pointing against the summed
        // normals has two corners swapped.
        if (Vector3::Dot(face, n) < 0) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    // Corners go round the edge in order; the two triangles share the a-c diagonal.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // A grid of rows x cols quads from f(u, v) -> (position, normal), u and v in 0..1.
    template <class F>
    void Grid(int cols, int rows, F f) {
        // Earlier vertices may already be in the mesh, so the grid's indices count from here.
        uint32_t base = static_cast<uint32_t>(m.positions.size());
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= cols; ++c) {
                // The loops run to cols and rows inclusive, so a closed shape repeats its seam
                // vertices, once with u = 0 and once with u = 1, and the texture does not run
                // backwards across the last column. The sphere's 32 x 20 grid has 33 x 21 = 693
                // vertices.
                float u = static_cast<float>(c) / cols, v = static_cast<float>(r) / rows;
                auto [p, n] = f(u, v);
                Add(p, n, {u, v});
            }
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                // A row holds cols + 1 vertices. With 10 columns, quad 0 uses vertices 0, 1, 12
                // and 11.
                uint32_t i0 = base + r * (cols + 1) + c;
                Quad(i0, i0 + 1, i0 + cols + 2, i0 + cols + 1);
            }
    }
    void Disc(float y, float radius, Vector3 n, int segments) {
        uint32_t centre = Add({0, y, 0}, n, {0.5f, 0.5f});
        uint32_t first = static_cast<uint32_t>(m.positions.size());
        // The first rim point is repeated at the end, so 32 segments take 33 rim vertices and the
        // centre.
        for (int i = 0; i <= segments; ++i) {
            float a = Mathf::PI * 2 * i / segments;
            Add({std::cos(a) * radius, y, std::sin(a) * radius}, n, {0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
        }
        for (int i = 0; i < segments; ++i) Tri(centre, first + i, first + i + 1);
    }
};

std::shared_ptr<Mesh> Build(PrimitiveType type) {
    auto mesh = std::make_shared<Mesh>();
    Builder b{*mesh};
    const float TAU = Mathf::PI * 2;
    switch (type) {
    case PrimitiveType::Cube: {
        const Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
        for (int a = 0; a < 3; ++a)
            for (float s : {1.0f, -1.0f}) {
                // Each face gets four vertices of its own, 24 in all, so normals stay flat at the
                // edges. For s = -1 the normal flips but u and v do not; Tri corrects the winding.
                Vector3 n = axes[a] * s, u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
                Vector3 c = n * 0.5f;
                uint32_t i0 = b.Add(c - u * 0.5f - v * 0.5f, n, {0, 0});
                uint32_t i1 = b.Add(c + u * 0.5f - v * 0.5f, n, {1, 0});
                uint32_t i2 = b.Add(c + u * 0.5f + v * 0.5f, n, {1, 1});
                uint32_t i3 = b.Add(c - u * 0.5f + v * 0.5f, n, {0, 1});
                b.Quad(i0, i1, i2, i3);
            }
        break;
    }
    case PrimitiveType::Sphere:
        b.Grid(32, 20, [&](float u, float v) {
            // v runs from pole to pole, latitude -90 to 90 degrees, so the first and last rows
            // collapse to a point.
            float lat = (v - 0.5f) * Mathf::PI, lon = u * TAU;
            Vector3 n{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
            return std::pair{n * 0.5f, n};
        });
        break;
    case PrimitiveType::Capsule:
    case PrimitiveType::Cylinder: {
        const float r = 0.5f;
        if (type == PrimitiveType::Capsule) {
            // Hemisphere, side, hemisphere: one grid whose rows bend around the caps.
            const int capRows = 8, sideRows = 2, rows = capRows * 2 + sideRows;
            b.Grid(32, rows, [&](float u, float v) {
                // 18 rows: 0 to 8 bend up the lower cap, 8 to 10 climb the side, 10 to 18 close
                // the upper cap. Row 9 gives latitude 0 and y = -0.5 + 1/2 = 0. Neighbouring
                // branches meet at the same point, so rounding at rows 8 and 10 leaves no step.
                // With radius 0.5 the capsule reaches from -1 to 1.
                float row = v * rows, lon = u * TAU, lat, y;
                if (row <= capRows) {
                    lat = (row / capRows - 1.0f) * Mathf::PI * 0.5f;
                    y = -0.5f;
                } else if (row >= capRows + sideRows) {
                    lat = (row - capRows - sideRows) / capRows * Mathf::PI * 0.5f;
                    y = 0.5f;
                } else {
                    lat = 0;
                    y = -0.5f + (row - capRows) / sideRows;
                }
                Vector3 n{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
                return std::pair{n * r + Vector3{0, y, 0}, n};
            });
        } else {
            b.Grid(32, 1, [&](float u, float v) {
                float lon = u * TAU;
                Vector3 n{std::cos(lon), 0, std::sin(lon)};
                return std::pair{n * r + Vector3{0, v * 2 - 1, 0}, n};
            });
            // The lids have their own rim vertices because their normals point along the axis, not
            // outward as on the side.
            b.Disc(1, r, Vector3::up(), 32);
            b.Disc(-1, r, Vector3::down(), 32);
        }
        break;
    }
    case PrimitiveType::Plane:
        b.Grid(10, 10, [](float u, float v) { return std::pair{Vector3{(u - 0.5f) * 10, 0, (v - 0.5f) * 10}, Vector3::up()}; });
        break;
    case PrimitiveType::Quad:
        b.Grid(1, 1, [](float u, float v) { return std::pair{Vector3{u - 0.5f, v - 0.5f, 0}, Vector3::back()}; });
        break;
    }
    // Renderers cull and place by these bounds. No MarkChanged is needed, as nothing has bound the
    // new mesh yet.
    mesh->RecalculateBounds();
    return mesh;
}
}  // namespace

namespace {
// Versions are unique across meshes, so (mesh, version) names one content even when a later mesh
// reuses a freed one's address.
uint64_t NextVersion() {
    // Counting starts at 1, which leaves 0 free for Bind to mean "nothing uploaded".
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

Mesh::Mesh() : _version(NextVersion()) {}

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
    auto& slot = detail::RenderContext::Get().primitives[type];
    if (!slot) {
        slot = Build(type);
        // Indexed by the enum's value, so the order must match PrimitiveType. MeshField writes
        // this name to data and MeshGenerators looks it up again.
        static constexpr const char* NAMES[] = {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};
        slot->name = NAMES[static_cast<int>(type)];
    }
    return slot;
}

void Mesh::MarkChanged() {
    _version = NextVersion();
}

void Mesh::Clear() {
    positions.clear();
    normals.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
    MarkChanged();
}

// Replaces the normals with smooth ones, summed over the triangles that share a vertex. Indices
// must lie within positions; one or two left over at the end are ignored.
void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vector3::zero());
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // The cross product is left at its full length, twice the triangle's area, so larger
        // triangles weigh more in the sum.
        Vector3 n = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) n = n.normalized();
    MarkChanged();
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        _bounds = {};
        return;
    }
    Vector3 lo = positions[0], hi = positions[0];
    for (const auto& p : positions) {
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    // Stored as centre and half size: positions from 0 to 4 along an axis give centre 2 and extent
    // 2.
    _bounds = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// Returns whether the vertex array was newly made by this call, and leaves it bound with current
// data.
bool Mesh::Bind() {
    const bool fresh = _vao.Bind();
    if (fresh) {
        // Made in this context: describe the layout and upload everything.
        _vbo.Bind();
        _ibo.Bind();
        constexpr int STRIDE = FLOATS_PER_VERTEX * sizeof(float);
        // Each entry is slot, float count and byte offset. Three position floats take 12 bytes, so
        // normals start at 12, uvs at 24 and colours at 32, with 48 bytes per vertex. This must
        // match the order written to o below.
        gpu::VertexArray::Describe(_vbo, STRIDE, {{0, 3, 0}, {1, 3, 12}, {2, 2, 24}, {3, 4, 32}});
        _uploaded = 0;
    }
    if (_uploaded != _version) {
        // positions sets the vertex count. The other arrays may be shorter or empty: missing
        // entries become an up normal, a zero uv and white.
        size_t n = positions.size();
        _interleaved.resize(n * FLOATS_PER_VERTEX);
        float* o = _interleaved.data();
        for (size_t i = 0; i < n; ++i, o += FLOATS_PER_VERTEX) {
            Vector3 p = positions[i];
            Vector3 nn = i < normals.size() ? normals[i] : Vector3::up();
            Vector2 uv = i < uvs.size() ? uvs[i] : Vector2::zero();
            Color c = i < colors.size() ? colors[i] : Color::white();
            o[0] = p.x; o[1] = p.y; o[2] = p.z;
            o[3] = nn.x; o[4] = nn.y; o[5] = nn.z;
            o[6] = uv.x; o[7] = uv.y;
            o[8] = c.r; o[9] = c.g; o[10] = c.b; o[11] = c.a;
        }
        _vbo.Upload(_interleaved.data(), _interleaved.size() * sizeof(float), _dynamic);
        _ibo.Upload(indices.data(), indices.size() * sizeof(uint32_t), _dynamic);
        _uploaded = _version;
    }
    return fresh;
}

}  // namespace engine
