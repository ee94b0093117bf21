/*
 * Builds a GL program from vertex and fragment source: each stage is compiled, then both are
 * linked, and the first step to fail ends the work. The caller then gets 0 and a message that
 * starts with the step's name, and the GL objects made so far are deleted; on success it owns the
 * returned program.
 */
#include "engine/render/detail/GLProgram.h"

#include "engine/render/detail/GL.h"

namespace engine::detail {

namespace {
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
}  // namespace

unsigned LinkProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& error) {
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
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    // Attached shaders are only marked for deletion here and go when the program does, so neither
    // outcome of the link has to clean them up.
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
    return prog;
}

}  // namespace engine::detail
