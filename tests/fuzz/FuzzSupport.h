#pragma once
// Shared by the fuzz targets: quiet logging, the asset root, and a fresh headless runtime per
// input so nothing carries over from one input to the next.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace hffuzz {

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

inline std::string AssetRoot() {
    const char* a = std::getenv("HF_ASSETS");
    return a ? a : HF_SOURCE_ASSETS;
}

inline void Quiet() {
    static const bool once = [] {
        engine::Log::SetEcho(false);
        return true;
    }();
    (void)once;
}

inline engine::RuntimeOptions Options() {
    engine::RuntimeOptions o = engine::RuntimeOptions::Headless(AssetRoot());
    o.mute = true;
    o.seed = 1;
    return o;
}

inline std::unique_ptr<engine::Runtime> FreshRuntime(engine::RuntimeOptions o = Options()) {
    Quiet();
    return std::make_unique<engine::Runtime>(std::move(o));
}

// A scratch folder of this process, made once and removed at exit.
inline const std::filesystem::path& Scratch() {
    struct Dir {
        std::filesystem::path path = std::filesystem::temp_directory_path() / ("hf-fuzz-" + std::to_string(::getpid()));
        Dir() { std::filesystem::create_directories(path); }
        ~Dir() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Dir dir;
    return dir.path;
}

inline void WriteFile(const std::filesystem::path& p, const uint8_t* data, size_t size) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace hffuzz
