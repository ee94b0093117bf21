#include "game/flow/InGameScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/FindObject.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioService.h"
#include "game/board/Messages.h"
#include "game/board/PuzzleBoard.h"
#include "game/board/level/LevelSource.h"
#include "game/flow/InGameSceneVM.h"
#include "libs/rx/MessageBroker.h"
#include "libs/tween/Tweens.h"

namespace hayfield {

void InGameScene::Reflect(engine::TypeBuilder<InGameScene>& b) {
    b.Field("_clearSoundIndex", &InGameScene::_clearSoundIndex)
        .Field("_enableStageLoop", &InGameScene::_enableStageLoop)
        .Field("_puzzleBoards", &InGameScene::_puzzleBoards)
        .Field("_clearEffect", &InGameScene::_clearEffect)
        .Field("_clearEffectDelay", &InGameScene::_clearEffectDelay)
        .Field("_nextStageDelay", &InGameScene::_nextStageDelay);
}

void InGameScene::Fail(std::string message) {
    _startError = std::move(message);
    engine::Log::Error(_startError);
    // Say it on screen too: a board that never appears tells the player nothing.
    BuildErrorBanner(*gameObject()->scene(), _startError);
}

void InGameScene::Init() {
    PuzzleBoard* found = engine::FindObjectOfType<PuzzleBoard>();
    _puzzleBoard = found;
    if (_enableStageLoop) {
        if (_puzzleBoards.empty()) {
            // Nothing to play: keep the scene alive with a readable error instead of an index fault.
            Fail("InGameScene: stage looping is on but the board list is empty");
            SetEvent();
            return;
        }
        int count = static_cast<int>(_puzzleBoards.size());
        // The list may have changed since the index was set; wrap into it.
        _currentLevel = ((_currentLevel % count) + count) % count;
        if (found) found->gameObject()->SetActive(false);
        _puzzleBoard = _puzzleBoards[static_cast<size_t>(_currentLevel)];
        if (!_puzzleBoard) {
            Fail(fmt::format("InGameScene: board {} of the list is missing", _currentLevel));
            SetEvent();
            return;
        }
        _puzzleBoard->gameObject()->SetActive(true);
    }
    if (!_puzzleBoard) {
        Fail("InGameScene: the scene holds no active board");
        SetEvent();
        return;
    }
    auto* source = _puzzleBoard->GetComponent<LevelSource>();
    if (source && !source->built()) {
        // The first reason is shown with it, so a level author sees what to mend.
        const auto& why = source->problems();
        Fail(fmt::format("InGameScene: level '{}' could not be built{}", source->levelFile(),
                         why.empty() ? std::string() : ":\n" + why.front()));
        SetEvent();
        return;
    }
    // A board written by hand may lack a part its Init needs: say which instead of failing inside.
    if (auto problems = _puzzleBoard->ProblemsBeforeInit(); !problems.empty()) {
        Fail(fmt::format("InGameScene: board '{}' cannot start:\n{}", _puzzleBoard->gameObject()->name(), problems.front()));
        SetEvent();
        return;
    }
    _puzzleBoard->Init();
    SetEvent();
}

void InGameScene::SetEvent() {
    _running = true;
    rx::MessageBroker::Default().Receive<OnClearMessage>().Subscribe([this](const OnClearMessage&) { OnClear(); }).AddTo(this);
}

void InGameScene::Update() {
    if (_running && engine::Input::GetKeyDown(engine::KeyCode::R)) Reload();
}

void InGameScene::OnClear() {
    tween::Sequence s = tween::NewSequence();
    s.SetLink(gameObject());
    s.AppendInterval(_clearEffectDelay);
    s.AppendCallback([this] {
        if (AudioService* audio = AudioService::I()) audio->Play(_clearSoundIndex);
        if (auto* fx = _clearEffect.get()) fx->Play();
    });
    s.AppendInterval(_nextStageDelay);
    s.AppendCallback([this] {
        if (_enableStageLoop) NextLevel();
    });
    s.Play();
}

void InGameScene::NextLevel() {
    int count = static_cast<int>(_puzzleBoards.size());
    if (count > 0) _currentLevel = (_currentLevel + 1) % count;
    Reload();
}

void InGameScene::Reload() { engine::SceneManager::LoadScene(engine::SceneManager::activeScene()->name()); }

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::InGameScene)
