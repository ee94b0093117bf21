#pragma once
// Compiling and linking GLSL programs, shared by the material shaders and the UI pass.
#include <string>

namespace engine::detail {

// Compiles both stages and links them; returns the program, or 0 with `error` saying which step
// failed and the driver's log ("vertex: ...", "fragment: ...", "link: ...").
unsigned LinkProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& error);

}  // namespace engine::detail
