/*
 * Builds meshes and textures by name from registered functions. Each kind of function has its own
 * map, and mesh names are tried against the built-in primitives first. Create runs the function at
 * each call and caches nothing here.
 */
#include "engine/render/Generators.h"

#include <iterator>
#include <map>

#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// A static inside a function is built at first use, so registering from another file's static
// initialiser works in any order.
template <class Make>
std::map<std::string, Make>& Generators() {
    static std::map<std::string, Make> g;
    return g;
}

template <class Make>
std::vector<std::string> GeneratorNames() {
    std::vector<std::string> names;
    for (auto& [n, m] : Generators<Make>()) names.push_back(n);
    return names;
}

// The order must match PrimitiveType, since Create casts the index to it: "Capsule" is 2.
const char* const PRIMITIVES[] = {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};

}  // namespace

// A repeated name replaces the earlier function, but one named like a primitive is not reached by
// Create.
void MeshGenerators::Register(const std::string& name, Make make) { Generators<Make>()[name] = std::move(make); }

std::shared_ptr<Mesh> MeshGenerators::Create(const std::string& name) {
    for (int i = 0; i < static_cast<int>(std::size(PRIMITIVES)); ++i)
        if (name == PRIMITIVES[i]) return Mesh::Primitive(static_cast<PrimitiveType>(i));
    auto it = Generators<Make>().find(name);
    if (it == Generators<Make>().end()) return nullptr;
    std::shared_ptr<Mesh> mesh = it->second();
    if (mesh) mesh->name = name;
    return mesh;
}

std::vector<std::string> MeshGenerators::Names() {
    std::vector<std::string> names(std::begin(PRIMITIVES), std::end(PRIMITIVES));
    for (auto& n : GeneratorNames<Make>()) names.push_back(n);
    return names;
}

void TextureGenerators::Register(const std::string& name, Make make) { Generators<Make>()[name] = std::move(make); }

std::shared_ptr<Texture2D> TextureGenerators::Create(const std::string& name, Color tint) {
    auto it = Generators<Make>().find(name);
    return it == Generators<Make>().end() ? nullptr : it->second(tint);
}

bool TextureGenerators::Exists(const std::string& name) { return Generators<Make>().count(name) > 0; }

std::vector<std::string> TextureGenerators::Names() { return GeneratorNames<Make>(); }

}  // namespace engine
