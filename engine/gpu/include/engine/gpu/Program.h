#pragma once
// A linked GLSL ES program, its uniforms and their values.
#include <condition_variable>
#include <functional>
#include <mutex>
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

private:
    friend class PendingLink;
};

// A link another thread may do ahead, on a context sharing objects with the attached one (GLSL
// compiling and linking is the driver's CPU work, so programs a frame will ask for can be linked
// in parallel). The attached context's thread then takes the program, waiting for a link under
// way, or links it itself when no thread has started on it.
class PendingLink {
public:
    PendingLink(std::string vertexSource, std::string fragmentSource, std::string cacheDir);
    ~PendingLink();
    PendingLink(const PendingLink&) = delete;
    PendingLink& operator=(const PendingLink&) = delete;
    // On the other thread (its shared context current): links, unless it was taken first.
    void Run();
    // On the attached context's thread: as Program::Link, with the link done ahead if it was.
    // While another thread is still linking it, `help` (when given) is called to do other work
    // here, until it says there is none.
    bool Take(Program& program, std::string& error, const std::function<bool()>& help = {});

private:
    enum class Step { Waiting, Linking, Linked, Taken };
    std::mutex _mutex;
    std::condition_variable _linked;
    Step _step = Step::Waiting;
    std::string _vertex, _fragment, _cacheDir, _error;
    unsigned _program = 0, _generation = 0;
};

}  // namespace engine::gpu
