#pragma once
// A fresh, empty folder of a test's own under the system's temp folder ("hf-<tag>-<pid>"),
// removed with everything in it when the object goes (also when an assertion ends the test).
#include <unistd.h>

#include <filesystem>
#include <string>

namespace hftest {

class TempDir {
public:
    explicit TempDir(const std::string& tag)
        : _path(std::filesystem::temp_directory_path() / ("hf-" + tag + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return _path; }
    operator const std::filesystem::path&() const { return _path; }
    std::filesystem::path operator/(const std::filesystem::path& p) const { return _path / p; }
    std::string string() const { return _path.string(); }
    const char* c_str() const { return _path.c_str(); }

private:
    std::filesystem::path _path;
};

}  // namespace hftest
