/*
 * Links shader programs, taking them from a disk cache of driver binaries where it can, either at
 * once or ahead of time on another thread. LinkProgram does the work for both ways: Program::Link
 * calls it directly, PendingLink::Run calls it for a later Take. A PendingLink goes from Waiting
 * through Linking and Linked to Taken, or straight to Taken, and its mutex guards those steps. Run
 * needs a context current on its own thread that shares objects with the attached one, because
 * Take hands the program's name over to it.
 */
#include "engine/gpu/Program.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector4.h"
#include "GL.h"

namespace engine::gpu {

namespace {
// Linked programs are kept as driver binaries in <data folder>/shader-cache, one file per source
// pair and driver, so a later start skips compiling. A file the driver refuses is compiled anew.
constexpr uint32_t CACHE_MAGIC = 0x48465042;  // "HFPB"

// An empty path turns the cache off: the driver offers no binary formats, or there is no folder on
// disk to keep files in. Hashing the driver's strings gives an updated driver other file names.
std::string CachePath(const std::string& vs, const std::string& fs, const std::string& dir) {
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0 || dir.empty() || dir == ":memory:") return {};
    // FNV-1a over both stages and the driver's name and version.
    uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](const char* p) {
        for (; p && *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 0x100000001b3ull;
        // A separator after each string, so that "ab" with "c" and "a" with "bc" hash differently.
        // A null string adds just the separator.
        h = (h ^ 0xff) * 0x100000001b3ull;
    };
    mix(vs.c_str());
    mix(fs.c_str());
    mix(DriverName());
    mix(DriverVersion());
    return (std::filesystem::path(dir) / "shader-cache" / fmt::format("{:016x}.bin", h)).string();
}

// The file holds the magic, the driver's format number and then the binary. A missing, short,
// foreign or refused file gives 0, and LinkProgram then compiles the sources.
GLuint LoadCached(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    uint32_t head[2] = {0, 0};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head) || head[0] != CACHE_MAGIC) return 0;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return 0;
    GLuint prog = glCreateProgram();
    glProgramBinary(prog, head[1], bytes.data(), static_cast<GLsizei>(bytes.size()));
    GLint ok = 0;
    // A refused binary shows up as a failed link status, so it is checked as after a normal link.
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (ok) return prog;
    glDeleteProgram(prog);
    return 0;
}

void StoreCached(const std::string& path, GLuint prog) {
    GLint len = 0;
    glGetProgramiv(prog, GL_PROGRAM_BINARY_LENGTH, &len);
    if (len <= 0) return;
    std::vector<char> bytes(static_cast<size_t>(len));
    GLenum format = 0;
    glGetProgramBinary(prog, len, &len, &format, bytes.data());
    if (len <= 0) return;
    // File system errors land in `ec` and are ignored: without the file, the next start compiles
    // again.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Written aside and renamed, so a crash never leaves half a binary under the real name (aside
    // per thread: programs are also linked on the warm-up's threads).
    std::string tmp = fmt::format("{}.{:x}.tmp", path, std::hash<std::thread::id>{}(std::this_thread::get_id()));
    {
        // The inner scope closes the file before it is renamed.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        uint32_t head[2] = {CACHE_MAGIC, format};
        out.write(reinterpret_cast<const char*>(head), sizeof head);
        out.write(bytes.data(), len);
        if (!out) return;
    }
    std::filesystem::rename(tmp, path, ec);
}

GLuint CompileStage(GLenum type, const std::string& src, std::string& log) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[4096] = {};
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log = buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Works from its arguments and the context current on the calling thread, so Run can call it away
// from the main thread. The program returned belongs to the caller; 0 means `error` is set.
GLuint LinkProgram(const std::string& vertexSource, const std::string& fragmentSource, const std::string& cacheDir,
                   std::string& error) {
    const std::string cache = CachePath(vertexSource, fragmentSource, cacheDir);
    if (!cache.empty())
        if (GLuint prog = LoadCached(cache)) return prog;
    std::string log;
    GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, log);
    if (!vs) {
        error = "vertex: " + log;
        return 0;
    }
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (!fs) {
        glDeleteShader(vs);
        error = "fragment: " + log;
        return 0;
    }
    GLuint prog = glCreateProgram();
    // The hint has to be set before linking to have an effect on that link.
    if (!cache.empty()) glProgramParameteri(prog, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    // Attached shaders are just marked for deletion here and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[4096] = {};
        glGetProgramInfoLog(prog, sizeof buf, nullptr, buf);
        error = std::string("link: ") + buf;
        glDeleteProgram(prog);
        return 0;
    }
    if (!cache.empty()) StoreCached(cache, prog);
    return prog;
}

UniformType TypeOf(GLenum t) {
    switch (t) {
    case GL_FLOAT: return UniformType::Float;
    case GL_FLOAT_VEC2: return UniformType::Vec2;
    case GL_FLOAT_VEC3: return UniformType::Vec3;
    case GL_FLOAT_VEC4: return UniformType::Vec4;
    case GL_FLOAT_MAT4: return UniformType::Mat4;
    case GL_INT: return UniformType::Int;
    case GL_SAMPLER_2D: return UniformType::Sampler2D;
    case GL_SAMPLER_2D_SHADOW: return UniformType::Sampler2DShadow;
    default: return UniformType::Other;
    }
}
}  // namespace

Program::~Program() { Release(); }

void Program::Release() {
    if (live()) {
        // GL may give the same name to a later program. If the record still held it, UseProgram
        // would take the new one as already in use and skip it.
        internal::ProgramDeleted(_name);
        glDeleteProgram(_name);
    }
    _name = 0;
}

bool Program::Link(const std::string& vertexSource, const std::string& fragmentSource, const std::string& cacheDir,
                   std::string& error) {
    // The old program goes first, so a failed link leaves this object empty.
    Release();
    if (!active()) {
        error = "no GL context";
        return false;
    }
    GLuint prog = LinkProgram(vertexSource, fragmentSource, cacheDir, error);
    if (!prog) return false;
    Adopt(prog);
    return true;
}

PendingLink::PendingLink(std::string vertexSource, std::string fragmentSource, std::string cacheDir)
    : _vertex(std::move(vertexSource)), _fragment(std::move(fragmentSource)), _cacheDir(std::move(cacheDir)), _generation(generation()) {}

PendingLink::~PendingLink() {
    // Linked but never taken: deleted here, where the attached context is current, unless that
    // context is gone.
    std::unique_lock lock(_mutex);
    // Run uses the members while it links, so they have to outlive it.
    _linked.wait(lock, [this] { return _step != Step::Linking; });
    if (_step == Step::Linked && _program && _generation == generation() && active()) glDeleteProgram(_program);
}

// Claiming the step under the lock keeps Run and Take from both linking; if Take came first, this
// does nothing.
void PendingLink::Run() {
    {
        std::lock_guard lock(_mutex);
        if (_step != Step::Waiting) return;
        _step = Step::Linking;
    }
    std::string error;
    // Linked without the lock, so Take can look at the step and call `help` meanwhile.
    const GLuint program = LinkProgram(_vertex, _fragment, _cacheDir, error);
    // Finished here before the attached context uses it.
    glFinish();
    std::lock_guard lock(_mutex);
    _program = program;
    _error = std::move(error);
    // Linked means finished, not successful: after a failure `_program` is 0 and `_error` says
    // why.
    _step = Step::Linked;
    _linked.notify_all();
}

// Links here if Run has not started, otherwise waits for Run's result. Call it once: Taken does
// not turn back into Linked, so a second call would not get past the wait.
bool PendingLink::Take(Program& program, std::string& error, const std::function<bool()>& help) {
    std::unique_lock lock(_mutex);
    if (_step == Step::Waiting) {
        _step = Step::Taken;
        lock.unlock();
        return program.Link(_vertex, _fragment, _cacheDir, error);
    }
    // `help` runs unlocked, so that Run can store its result. It is called again while it returns
    // true and the link goes on; after false, the thread sleeps below.
    for (bool helping = static_cast<bool>(help); helping && _step == Step::Linking;) {
        lock.unlock();
        helping = help();
        lock.lock();
    }
    _linked.wait(lock, [this] { return _step == Step::Linked; });
    _step = Step::Taken;
    program.Release();
    // A name from an earlier context means nothing in this one, so it is dropped without a delete.
    if (!_program || _generation != generation()) {
        error = _program ? "the context went away" : _error;
        return false;
    }
    program.Adopt(_program);
    return true;
}

void Program::Use() {
    if (live()) internal::UseProgram(_name);
}

// GL ignores values set at location -1, so callers need not check for a uniform the driver left
// out.
int Program::Location(const char* uniform) const { return live() ? glGetUniformLocation(_name, uniform) : -1; }

std::vector<ActiveUniform> Program::Uniforms() const {
    std::vector<ActiveUniform> out;
    if (!live()) return out;
    GLint count = 0;
    glGetProgramiv(_name, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char nm[256];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(_name, static_cast<GLuint>(i), sizeof nm, nullptr, &size, &type, nm);
        GLint loc = glGetUniformLocation(_name, nm);
        // Members of uniform blocks are active but have no location.
        if (loc < 0) continue;
        out.push_back({nm, loc, TypeOf(type)});
    }
    return out;
}

// The Set functions write to the program in use, so Use must come first.
void Program::Set(int location, float x) { glUniform1f(location, x); }
void Program::Set(int location, float x, float y) { glUniform2f(location, x, y); }
void Program::Set(int location, float x, float y, float z) { glUniform3f(location, x, y, z); }
void Program::Set(int location, const Vector4& v) { glUniform4f(location, v.x, v.y, v.z, v.w); }
void Program::Set(int location, const Matrix4x4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, m.m); }
void Program::SetInt(int location, int v) { glUniform1i(location, v); }

}  // namespace engine::gpu
