#pragma once
// A headless board for tests: a level built from text (or by hand), stepped frame by frame.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "game/audio/AudioService.h"
#include "game/board/Mover.h"
#include "game/board/PuzzleBoard.h"
#include "game/board/level/LevelBuilder.h"
#include "tests/support/RuntimeFixture.h"

namespace hftest {

class BoardTest : public RuntimeTest {
protected:
    // Builds `text` as a level under a fresh board object; fails the test on level errors.
    hayfield::PuzzleBoard* BuildBoard(const std::string& text, bool init = true) {
        std::vector<std::string> errors;
        auto level = hayfield::ParseLevel(text, "test.level", errors);
        EXPECT_TRUE(level) << (errors.empty() ? "" : errors.front());
        if (!level) return nullptr;
        engine::GameObject* go = engine::GameObject::Create("Board");
        auto* board = go->AddComponent<hayfield::PuzzleBoard>();
        {
            engine::GameObject::Batch batch;
            EXPECT_TRUE(hayfield::BuildLevel(*level, board, errors)) << (errors.empty() ? "" : errors.front());
        }
        if (init) board->Init();
        return board;
    }
    hayfield::Mover* MoverById(hayfield::PuzzleBoard* board, const std::string& id) {
        for (auto* m : hayfield::LevelMovers(board))
            if (m->name() == "Mover" + id) return m;
        return nullptr;
    }
    static void Set(engine::Component* c, const std::string& field, nlohmann::json value) {
        const auto* f = engine::TypeInfo::Of(c)->FindField(field);
        ASSERT_NE(f, nullptr) << field;
        engine::ReadContext ctx;
        std::vector<std::string> errs;
        ctx.errors = &errs;
        ASSERT_TRUE(f->read(c, value, ctx)) << field;
    }
    // The scene's sound service on the null device: what it plays shows as "audio.*" trace events.
    hayfield::AudioService* AddAudio() {
        auto* audio = engine::GameObject::Create("AudioService")->AddComponent<hayfield::AudioService>();
        Frames(1);
        EXPECT_TRUE(audio->started());
        return audio;
    }
    // Clip names of the `event` ("audio.play", "audio.pause" ...) entries of `trace`, in order.
    static std::vector<std::string> Clips(const engine::Trace::Capture& trace, const std::string& event = "audio.play") {
        std::vector<std::string> clips;
        for (const auto& e : trace.events())
            if (e.value("event", "") == event) clips.push_back(e.value("clip", ""));
        return clips;
    }
    template <class T>
    static T* Part(engine::Component* c, const std::string& path) {
        engine::Transform* t = c->transform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }
    // Steps until `pred` or `seconds` of game time pass.
    bool RunFor(float seconds, const std::function<bool()>& pred = {}) {
        int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            if (pred && pred()) return true;
            Frames(1);
        }
        return pred ? pred() : true;
    }
};

}  // namespace hftest
