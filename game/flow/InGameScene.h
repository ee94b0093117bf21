#pragma once
// InGameScene: runs the in-game scene. Chooses the board, initialises it, and after a clear waits,
// plays the clear sound and effect, waits again and (with stage looping) loads the next board by
// reloading the scene. Key R reloads at any time.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
template <class T> class TypeBuilder;
class ParticleSystem;
}  // namespace engine

namespace hayfield {

class PuzzleBoard;

class InGameScene : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<InGameScene>& b);
    void Init();
    void Start() override { Init(); }
    void Update() override;

    PuzzleBoard* board() const { return _puzzleBoard.get(); }
    static int currentLevel() { return _currentLevel; }
    static void SetCurrentLevel(int level) { _currentLevel = level; }
    // The problem that kept the scene from starting a board, or empty; it is logged and shown
    // on screen (BuildErrorBanner).
    const std::string& startError() const { return _startError; }

    void SetClearEffect(engine::ParticleSystem* fx) { _clearEffect = fx; }
    void NextLevel();
    void Reload();

private:
    void SetEvent();
    void OnClear();
    void Fail(std::string message);

    int _clearSoundIndex = 0;
    bool _enableStageLoop = false;
    std::vector<engine::Ref<PuzzleBoard>> _puzzleBoards;
    engine::Ref<engine::ParticleSystem> _clearEffect;
    float _clearEffectDelay = 1.0f;
    float _nextStageDelay = 1.0f;
    static inline int _currentLevel = 0;
    engine::Ref<PuzzleBoard> _puzzleBoard;
    bool _running = false;
    std::string _startError;
};

}  // namespace hayfield
