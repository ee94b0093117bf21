#include "VideoModule.h"

#ifdef HF_VIDEO_MODULE
#include <dlfcn.h>
#endif

namespace hayfield {

std::unique_ptr<engine::VideoRecorder> LoadVideoRecorder(std::string& error) {
#ifdef HF_VIDEO_MODULE
    // Found beside the program's other modules (its run path); never closed, since FFmpeg's
    // libraries keep state for the process.
    void* module = dlopen(HF_VIDEO_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = dlerror();
        error = std::string("cannot load the video module: ") + (why ? why : HF_VIDEO_MODULE);
        return nullptr;
    }
    auto make = reinterpret_cast<engine::VideoRecorder* (*)()>(dlsym(module, "hf_video_recorder_new"));
    if (!make) {
        error = "the video module has no recorder";
        return nullptr;
    }
    return std::unique_ptr<engine::VideoRecorder>(make());
#else
    // Builds without the video module (the browser) refuse --video.
    error = "this build has no video capture";
    return nullptr;
#endif
}

}  // namespace hayfield
