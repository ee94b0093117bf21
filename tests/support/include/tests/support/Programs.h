#pragma once
// Running the built programs (the game, the level tool) from a test, as separate processes: they
// sit next to the test program in bin/.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace hftest {

inline std::filesystem::path BinDir() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

struct ProgramResult {
    int code = -1;
    std::string out;
};

// Runs a shell command line; stdout kept, stderr dropped.
inline ProgramResult Shell(const std::string& cmd) {
    ProgramResult r;
    FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// One of the built programs with its arguments (already quoted where needed).
inline ProgramResult RunProgram(const std::string& name, const std::string& args) {
    return Shell(Quote((BinDir() / name).string()) + " " + args);
}

}  // namespace hftest
