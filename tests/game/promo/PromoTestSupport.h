#pragma once
// Shared bits of the promo tool tests: engine input events and a headless runtime.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/core/FindObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/serialize/SceneLoader.h"
#include "tests/support/InputEvents.h"
#include "tests/support/RuntimeFixture.h"

namespace promotest {

using hftest::Key;
using hftest::Move;
using hftest::Pointer;
using hftest::Press;
using hftest::Release;

class PromoTest : public hftest::RuntimeTest {
protected:
    // Builds scene objects from JSON into the active scene, as a scene file would.
    void Build(const std::string& objects) {
        std::vector<std::string> errors;
        bool ok = engine::SceneLoader::Build(nlohmann::json::parse("{\"objects\": " + objects + "}"), "test.json",
                                             *engine::SceneManager::activeScene(), nullptr, errors);
        ASSERT_TRUE(ok) << (errors.empty() ? "" : errors[0]);
    }
    // An object by name, anywhere in the loaded scenes.
    static engine::GameObject* Find(const std::string& name) {
        for (engine::Scene* s : {engine::SceneManager::activeScene(), engine::SceneManager::dontDestroyOnLoadScene()})
            for (engine::GameObject* root : s->rootObjects())
                if (engine::GameObject* go = FindBelow(root, name)) return go;
        return nullptr;
    }
    static engine::GameObject* FindBelow(engine::GameObject* go, const std::string& name) {
        if (go->name() == name) return go;
        for (engine::Transform* c : go->transform()->children())
            if (engine::GameObject* f = FindBelow(c->gameObject(), name)) return f;
        return nullptr;
    }
    // One frame with the key going down, then one with it going up.
    void Tap(engine::KeyCode k) {
        Key(k, true);
        Frames(1);
        Key(k, false);
        Frames(1);
    }
    // Seconds of game time at the fixed 1/60 s step.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
};

}  // namespace promotest
