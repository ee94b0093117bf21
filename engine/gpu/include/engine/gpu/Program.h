#pragma once
// A linked GLSL ES program, its uniforms and their values.
#include <string>
#include <vector>

#include "engine/gpu/Handle.h"

namespace engine {
struct Matrix4x4;
struct Vector4;
}  // namespace engine

namespace engine::gpu {

enum class UniformType : uint8_t { Other, Float, Vec2, Vec3, Vec4, Mat4, Int, Sampler2D, Sampler2DShadow };

struct ActiveUniform {
    std::string name;
    int location;
    UniformType type;
};

class Program final : public Handle {
public:
    Program() = default;
    ~Program();
    void Release();
    // Compiles and links both stages, or loads the driver binary cached for them under
    // `cacheDir`/shader-cache (empty: no cache). False with `error` naming the failing step and
    // the driver's log ("vertex: ...", "fragment: ...", "link: ...").
    bool Link(const std::string& vertexSource, const std::string& fragmentSource, const std::string& cacheDir,
              std::string& error);
    // Current for draws and for the uniform calls below.
    void Use();
    int Location(const char* uniform) const;
    std::vector<ActiveUniform> Uniforms() const;

    // Values for the program in use.
    static void Set(int location, float x);
    static void Set(int location, float x, float y);
    static void Set(int location, float x, float y, float z);
    static void Set(int location, const Vector4& v);
    static void Set(int location, const Matrix4x4& m);
    static void SetInt(int location, int v);
};

}  // namespace engine::gpu
