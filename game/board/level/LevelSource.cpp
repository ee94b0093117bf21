/*
 * Turns the level file named in a component's field into a playable board on the same object,
 * once. Waking triggers the build, which loads the file, has BuildLevel fill the board and then
 * asks the board for missing parts. Any error along the way refuses the whole level, and the
 * messages are kept for later display.
 */
#include "game/board/level/LevelSource.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Refusals.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Trace.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "game/board/Mover.h"
#include "game/board/PuzzleBoard.h"
#include "game/board/level/LevelBuilder.h"

namespace hayfield {

void LevelSource::Reflect(engine::TypeBuilder<LevelSource>& b) { b.Field("_levelFile", &LevelSource::_levelFile); }

void LevelSource::Awake() { Build(); }

std::string LevelSource::filePath() const {
    // An empty or absolute name passes unchanged; with root "/data", "levels/a.txt" becomes
    // "/data/levels/a.txt".
    if (_levelFile.empty() || _levelFile.front() == '/') return _levelFile;
    return engine::Resources::assetRoot() + "/" + _levelFile;
}

bool LevelSource::Build() {
    // Later calls return the first outcome, so a refused level is not retried and a built one does
    // not get its pieces twice.
    if (_tried) return _built;
    _tried = true;
    PuzzleBoard* board = GetComponent<PuzzleBoard>();
    if (!board) {
        engine::Log::Error(fmt::format("{}: LevelSource needs a PuzzleBoard on the same object", name()));
        return false;
    }
    std::string path = filePath();
    std::vector<std::string> errors;
    auto level = LoadLevelFile(path, errors);
    if (level) {
        engine::GameObject::Batch batch;
        if (BuildLevel(*level, board, errors)) {
            // A board or mover without a part it needs is refused here, not midway through Init.
            for (const std::string& p : board->ProblemsBeforeInit()) errors.push_back(fmt::format("{}: {}", _levelFile, p));
        }
    }
    if (!errors.empty()) {
        for (auto& e : errors) engine::Log::Error(e);
        // Kept without the file name in front ("line 2: ..."), for a message that names the file.
        for (const std::string& e : errors) {
            if (e.rfind(path + ":", 0) == 0)
                _problems.push_back("line " + e.substr(path.size() + 1));
            else if (e.rfind(_levelFile + ": ", 0) == 0)
                _problems.push_back(e.substr(_levelFile.size() + 2));
            else
                _problems.push_back(e);
        }
        engine::Log::Error(fmt::format("level '{}' was refused", _levelFile));
        engine::Refusals::Note(_levelFile, _problems.empty() ? "refused" : _problems.front());
        // Nothing half-built stays: the board keeps only its own components.
        for (engine::GameObject* child : std::vector<engine::GameObject*>(gameObject()->childObjects()))
            engine::Object::Destroy(child);
        // _built is still false here, and _levelName is left unset.
        return false;
    }
    _levelName = level->name;
    _built = true;
    engine::Trace::Event("LevelBuilt", {{"file", _levelFile}, {"name", _levelName}, {"movers", level->movers.size()}});
    return true;
}

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::LevelSource)
