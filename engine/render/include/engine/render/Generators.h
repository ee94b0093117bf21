#pragma once
// Procedural meshes and textures by name, so data can ask for a shape or a picture that code
// draws ("mesh": "Arrow"). The primitives answer to their PrimitiveType names ("Cube").
// Generators are code registered once at load, not state: what they make belongs to the caller.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/Color.h"

namespace engine {

class Mesh;
class Texture2D;

class MeshGenerators {
public:
    using Make = std::function<std::shared_ptr<Mesh>()>;
    static void Register(const std::string& name, Make make);
    // The mesh for `name` (its `name` set), or nullptr when nothing has that name.
    static std::shared_ptr<Mesh> Create(const std::string& name);
    static std::vector<std::string> Names();
};

class TextureGenerators {
public:
    // Draws a texture in the given tint (generators without colours ignore it).
    using Make = std::function<std::shared_ptr<Texture2D>(Color tint)>;
    static void Register(const std::string& name, Make make);
    static std::shared_ptr<Texture2D> Create(const std::string& name, Color tint);
    static bool Exists(const std::string& name);
    static std::vector<std::string> Names();
};

}  // namespace engine
