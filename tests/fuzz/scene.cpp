// Scenes: parsed with the loader's caps and built into a scene, whose objects then run a frame.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/serialize/JsonInput.h"
#include "engine/core/serialize/SceneLoader.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json doc;
    std::string error;
    if (!engine::json_input::ParseText(hffuzz::Text(data, size), "fuzz.json", doc, error)) return 0;
    auto rt = hffuzz::FreshRuntime();
    std::vector<std::string> errors;
    engine::SceneLoader::Build(doc, "fuzz.json", *engine::SceneManager::activeScene(), nullptr, errors);
    rt->StepFrames(2);
    return 0;
}
