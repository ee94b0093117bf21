// Input scripts: parsed, installed and fed for a few frames.
#include "engine/input/InputScript.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto script = engine::InputScript::Parse(hffuzz::Text(data, size), "fuzz.json", error);
    if (!script) return 0;
    auto rt = hffuzz::FreshRuntime();
    script->Install();
    rt->StepFrames(4);
    (void)script->finished();
    return 0;
}
