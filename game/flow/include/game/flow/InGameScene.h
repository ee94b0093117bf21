#pragma once
// InGameScene: runs the in-game scene. Chooses the board, initialises it, and after a clear waits,
// plays the clear sound and effect, waits again and (with stage looping) loads the next board by
// reloading the scene. Key R reloads at any time.
//
// With the player flow on (the shipped scene), the stored level number chooses the board, a clear
// counts in it at once, and the board camera is framed to the screen: every mover, road and barn
// inside the safe area and clear of the HUD's title, refitted when the screen changes.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
template <class T> class TypeBuilder;
class ParticleSystem;
}  // namespace engine

namespace hayfield {

class PuzzleBoard;
class FinishScreen;

class InGameScene : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<InGameScene>& b);
    void Init();
    void Awake() override;
    void Start() override { Init(); }
    void Update() override;
    void LateUpdate() override;

    PuzzleBoard* board() const { return _puzzleBoard.get(); }
    int boardCount() const { return static_cast<int>(_puzzleBoards.size()); }
    static int currentLevel() { return CurrentLevelSlot(); }
    static void SetCurrentLevel(int level) { CurrentLevelSlot() = level; }
    // The player's level number of the board in play (the HUD's "LEVEL n").
    int levelNumber() const { return _levelNumber; }
    bool playerFlow() const { return _playerFlow; }
    void SetPlayerFlow(bool on) { _playerFlow = on; }
    // The list index a level number plays: the list repeats, so level N+1 of N boards is the first
    // again. Always inside [0, boards) whatever the number.
    static int BoardIndexForLevel(int levelNumber, int boards);
    // The problem that kept the scene from starting a board, or empty; it is logged and shown
    // on screen (BuildErrorBanner).
    const std::string& startError() const { return _startError; }

    void SetClearEffect(engine::ParticleSystem* fx) { _clearEffect = fx; }
    // Plays this board alone, in place of the list (a level file tried on its own): a clear plays
    // it again, and with no end of a list there is no finish screen. A file the list holds plays
    // at its level number there. Before Start.
    void PlayOnly(PuzzleBoard* board);
    void NextLevel();
    void Reload();

private:
    void SetEvent();
    void OnClear();
    void Fail(std::string message);
    // Picks and readies the board to play; what stops the scene from starting, or empty.
    std::string ChooseBoard();
    void FrameBoard();

    int _clearSoundIndex = 0;
    bool _enableStageLoop = false;
    std::vector<engine::Ref<PuzzleBoard>> _puzzleBoards;
    engine::Ref<engine::ParticleSystem> _clearEffect;
    float _clearEffectDelay = 1.0f;
    float _nextStageDelay = 1.0f;
    bool _playerFlow = false;
    // Shown once, after the clear of the last board of the list the first time through.
    engine::Ref<FinishScreen> _finishScreen;
    static int& CurrentLevelSlot();  // the board index, one per runtime
    engine::Ref<PuzzleBoard> _puzzleBoard;
    bool _running = false;
    bool _clearCounted = false;
    int _levelNumber = 1;
    int _onlyLevelNumber = 0;  // PlayOnly's board's place in the list, from 1; 0 if it has none
    std::vector<engine::Vector3> _framingPoints;
    struct FramedFor {
        int width = 0, height = 0;
        float safeX = 0, safeY = 0, safeW = 0, safeH = 0;
        bool operator==(const FramedFor&) const = default;
    } _framedFor;
    std::string _startError;
};

}  // namespace hayfield
