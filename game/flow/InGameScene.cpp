#include "game/flow/InGameScene.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/FindObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "game/audio/AudioService.h"
#include "game/board/BoardFraming.h"
#include "game/board/Messages.h"
#include "game/board/PuzzleBoard.h"
#include "game/board/level/LevelSource.h"
#include "BoardBand.h"
#include "game/flow/FinishScreen.h"
#include "game/flow/InGameSceneVM.h"
#include "game/flow/NormalStageService.h"
#include "libs/rx/MessageBroker.h"
#include "libs/tween/Tweens.h"

namespace hayfield {

int& InGameScene::CurrentLevelSlot() {
    struct Slot {
        int level = 0;
    };
    return engine::Runtime::Get().Service<Slot>().level;
}

void InGameScene::Reflect(engine::TypeBuilder<InGameScene>& b) {
    b.Field("_clearSoundIndex", &InGameScene::_clearSoundIndex)
        .Field("_enableStageLoop", &InGameScene::_enableStageLoop)
        .Field("_puzzleBoards", &InGameScene::_puzzleBoards)
        .Field("_clearEffect", &InGameScene::_clearEffect)
        .Field("_clearEffectDelay", &InGameScene::_clearEffectDelay)
        .Field("_nextStageDelay", &InGameScene::_nextStageDelay)
        .Field("_playerFlow", &InGameScene::_playerFlow)
        .Field("_finishScreen", &InGameScene::_finishScreen);
}

int InGameScene::BoardIndexForLevel(int levelNumber, int boards) {
    if (boards <= 0) return 0;
    // 64-bit: level - 1 of the lowest stored number must not overflow.
    int64_t i = (static_cast<int64_t>(levelNumber) - 1) % boards;
    return static_cast<int>(i < 0 ? i + boards : i);
}

void InGameScene::Awake() {
    // A damaged store (0 or below) would label the board "LEVEL 0": start the player at 1 again,
    // before the HUD reads the number.
    if (_playerFlow && NormalStageService::I().TotalCount() < 1) NormalStageService::I().ResetTotalCount();
}

void InGameScene::Fail(std::string message) {
    _startError = std::move(message);
    engine::Log::Error(_startError);
    // Say it on screen too: a board that never appears tells the player nothing.
    BuildErrorBanner(*gameObject()->scene(), _startError);
}

void InGameScene::Init() {
    // A scene that cannot start stays alive with a readable error instead of failing inside.
    if (std::string why = ChooseBoard(); !why.empty()) {
        Fail(std::move(why));
    } else {
        _puzzleBoard->Init();
        if (_playerFlow) FrameBoard();
    }
    SetEvent();
}

std::string InGameScene::ChooseBoard() {
    PuzzleBoard* found = engine::FindObjectOfType<PuzzleBoard>();
    _puzzleBoard = found;
    _levelNumber = _onlyLevelNumber > 0 ? _onlyLevelNumber : NormalStageService::I().TotalCount();
    if (_enableStageLoop && _playerFlow && !_puzzleBoards.empty())
        CurrentLevelSlot() = BoardIndexForLevel(_levelNumber, static_cast<int>(_puzzleBoards.size()));
    if (_enableStageLoop) {
        if (_puzzleBoards.empty()) return "InGameScene: stage looping is on but the board list is empty";
        int count = static_cast<int>(_puzzleBoards.size());
        // The list may have changed since the index was set; wrap into it.
        CurrentLevelSlot() = ((CurrentLevelSlot() % count) + count) % count;
        if (found) found->gameObject()->SetActive(false);
        _puzzleBoard = _puzzleBoards[static_cast<size_t>(CurrentLevelSlot())];
        if (!_puzzleBoard) return fmt::format("InGameScene: board {} of the list is missing", CurrentLevelSlot());
        _puzzleBoard->gameObject()->SetActive(true);
    }
    if (!_puzzleBoard) return "InGameScene: the scene holds no active board";
    auto* source = _puzzleBoard->GetComponent<LevelSource>();
    if (source && !source->built()) {
        // The first reason is shown with it, so a level author sees what to mend.
        const auto& why = source->problems();
        return fmt::format("InGameScene: level '{}' could not be built{}", source->levelFile(),
                           why.empty() ? std::string() : ":\n" + why.front());
    }
    // A board written by hand may lack a part its Init needs: say which.
    if (auto problems = _puzzleBoard->ProblemsBeforeInit(); !problems.empty())
        return fmt::format("InGameScene: board '{}' cannot start:\n{}", _puzzleBoard->gameObject()->name(), problems.front());
    return {};
}

void InGameScene::FrameBoard() {
    PuzzleBoard* board = _puzzleBoard.get();
    vcam::VirtualCamera* cam = board ? board->boardCamera() : nullptr;
    if (!cam || !board->isInitialised()) return;
    const int wi = engine::Screen::width(), hi = engine::Screen::height();
    const engine::Rect safe = engine::Screen::safeArea();
    FramedFor now{wi, hi, safe.x, safe.y, safe.width, safe.height};
    if (now == _framedFor) return;
    _framedFor = now;
    // Where everything stands at the start: a mover on its way does not move the camera.
    if (_framingPoints.empty()) _framingPoints = FramingPoints(*board);

    engine::Canvas::ForceUpdateCanvases();
    engine::Rect band = BoardBand();
    const float w = static_cast<float>(wi), h = static_cast<float>(hi);
    // Wider screens than 9:16 keep the authored view and fit by height instead of zooming in.
    const float fov = std::max(0.5625f / (w / h), 1.0f) * board->defaultFov();
    cam->SetFieldOfView(fov);
    // A little air between the board and the band's edges.
    const float m = 0.025f * std::min(band.width, band.height);
    engine::Rect vp{(band.x + m) / w, (band.y + m) / h, (band.width - 2 * m) / w, (band.height - 2 * m) / h};
    engine::Transform* t = cam->transform();
    t->SetPosition(FitCameraPosition(_framingPoints, t->rotation(), fov, w / h, vp));
}

void InGameScene::LateUpdate() {
    // The camera follows the screen: a rotation, a resized window or a new safe area refits it.
    if (_playerFlow && _running) FrameBoard();
}

void InGameScene::SetEvent() {
    _running = true;
    rx::MessageBroker::Default().Receive<OnClearMessage>().Subscribe([this](const OnClearMessage&) { OnClear(); }).AddTo(this);
}

void InGameScene::Update() {
    if (_running && engine::Input::GetKeyDown(engine::KeyCode::R)) Reload();
}

void InGameScene::OnClear() {
    // Counted at once, not at the reload: the player keeps the level if the game is closed now.
    if (_playerFlow && _enableStageLoop && !_clearCounted) {
        _clearCounted = true;
        NormalStageService::I().AddTotalCount();
    }
    tween::Sequence s = tween::NewSequence();
    s.SetLink(gameObject());
    s.AppendInterval(_clearEffectDelay);
    s.AppendCallback([this] {
        if (AudioService* audio = AudioService::I()) audio->Play(_clearSoundIndex);
        if (auto* fx = _clearEffect.get()) fx->Play();
    });
    s.AppendInterval(_nextStageDelay);
    s.AppendCallback([this] {
        if (!_enableStageLoop) return;
        // The clear of the last board the first time through ends the list: say so before level N+1.
        int boards = static_cast<int>(_puzzleBoards.size());
        FinishScreen* finish = _finishScreen.get();
        if (_playerFlow && finish && _levelNumber == boards)
            finish->Show(boards, [this] { NextLevel(); });
        else
            NextLevel();
    });
    s.Play();
}

void InGameScene::PlayOnly(PuzzleBoard* board) {
    // The level number of a file the list plays too is its place there, so the level shows as
    // the game shows it (the first level's tutorial only on the first level); any other file
    // plays at the stored number.
    _onlyLevelNumber = 0;
    auto* source = board ? board->GetComponent<LevelSource>() : nullptr;
    for (size_t i = 0; source && i < _puzzleBoards.size() && !_onlyLevelNumber; ++i) {
        auto* listed = _puzzleBoards[i] ? _puzzleBoards[i]->GetComponent<LevelSource>() : nullptr;
        std::error_code ec;
        if (listed && std::filesystem::equivalent(listed->filePath(), source->filePath(), ec))
            _onlyLevelNumber = static_cast<int>(i) + 1;
    }
    _puzzleBoards = {engine::Ref<PuzzleBoard>(board)};
    _finishScreen = nullptr;
}

void InGameScene::NextLevel() {
    int count = static_cast<int>(_puzzleBoards.size());
    if (count > 0 && _playerFlow)
        CurrentLevelSlot() = BoardIndexForLevel(NormalStageService::I().TotalCount(), count);
    else if (count > 0)
        CurrentLevelSlot() = (CurrentLevelSlot() + 1) % count;
    Reload();
}

void InGameScene::Reload() { engine::SceneManager::LoadScene(engine::SceneManager::activeScene()->name()); }

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::InGameScene)
