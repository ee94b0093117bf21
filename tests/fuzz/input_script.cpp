// Input scripts: parsed, installed and fed for a few frames. As in the game, a script is read
// inside a runtime: normalised positions ("nx", "ny") are taken on its screen.
#include "engine/input/InputScript.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto rt = hffuzz::FreshRuntime();
    std::string error;
    auto script = engine::InputScript::Parse(hffuzz::Text(data, size), "fuzz.json", error);
    if (!script) return 0;
    script->Install();
    rt->StepFrames(4);
    (void)script->finished();
    return 0;
}
