// Templates: the input is Prefabs/Fuzz.json under a scratch asset root, loaded as a template and
// instantiated.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/serialize/Prefab.h"
#include "engine/core/serialize/SceneLoader.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto root = hffuzz::Scratch() / "assets";
    hffuzz::WriteFile(root / "Prefabs" / "Fuzz.json", data, size);
    auto o = hffuzz::Options();
    o.assetRoot = root.string();
    auto rt = hffuzz::FreshRuntime(o);
    std::vector<std::string> errors;
    if (auto prefab = engine::SceneLoader::LoadTemplate("Prefabs/Fuzz", errors))
        if (prefab->root()) engine::Object::Instantiate(prefab->root());
    rt->StepFrames(2);
    return 0;
}
