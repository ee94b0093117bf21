#pragma once
// The video module is opened only for a run that records (see engine/video/VideoRecorder.h).
#include <memory>
#include <string>

#include "engine/video/VideoRecorder.h"

namespace hayfield {

// Opens the module once (it stays loaded) and makes a recorder; null with `error` saying why.
std::unique_ptr<engine::VideoRecorder> LoadVideoRecorder(std::string& error);

}  // namespace hayfield
