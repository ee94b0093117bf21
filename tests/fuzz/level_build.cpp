// Level build: a level that parses is built onto a board, which then runs a few frames.
#include "engine/core/GameObject.h"
#include "game/board/PuzzleBoard.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelBuilder.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> errors;
    auto level = hayfield::ParseLevel(hffuzz::Text(data, size), "fuzz.level", errors);
    if (!level) return 0;
    auto rt = hffuzz::FreshRuntime();
    engine::GameObject* go = engine::GameObject::Create("Board");
    auto* board = go->AddComponent<hayfield::PuzzleBoard>();
    {
        engine::GameObject::Batch batch;
        if (hayfield::BuildLevel(*level, board, errors)) (void)board->ProblemsBeforeInit();
    }
    rt->StepFrames(3);
    return 0;
}
