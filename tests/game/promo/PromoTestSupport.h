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
#include "engine/input/Input.h"
#include "tests/support/RuntimeFixture.h"

namespace promotest {

inline void Pointer(engine::InputEvent::Kind kind, engine::Vector2 at) {
    engine::InputEvent e;
    e.kind = kind;
    e.position = at;
    engine::Input::Feed(e);
}
inline void Press(engine::Vector2 at) { Pointer(engine::InputEvent::Kind::PointerDown, at); }
inline void Release(engine::Vector2 at) { Pointer(engine::InputEvent::Kind::PointerUp, at); }
inline void Move(engine::Vector2 at) { Pointer(engine::InputEvent::Kind::PointerMove, at); }
inline void Key(engine::KeyCode k, bool down) {
    engine::InputEvent e;
    e.kind = down ? engine::InputEvent::Kind::KeyDown : engine::InputEvent::Kind::KeyUp;
    e.key = k;
    engine::Input::Feed(e);
}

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
