#pragma once
// NormalStageService: the player's level number on the device and the stage id to play for it.
// Levels 1-5 play stages 1-5; later levels draw a stage at random, never the previous draw.
#include <string>
#include <vector>

#include "game/framework/Singleton.h"

namespace hayfield {

class NormalStageService : public Singleton<NormalStageService> {
public:
    static inline const std::string STAGE_TOTAL_COUNT = "NormalStgaeTotalCount";
    static constexpr int MAX_STAGE_COUNT = 5;

    // The stored level number, 1 when none is stored.
    int TotalCount() const;
    // The stage id for the stored level number.
    int GetStageId();
    // Stores the level number plus one and returns the number it had before.
    int AddTotalCount();
    // Stores 1.
    void ResetTotalCount();

private:
    void SetTotalCount(int value);
    static constexpr int _maxPickCount = 1;
    std::vector<int> _pickedStageIds;  // recent random draws, oldest first
};

}  // namespace hayfield
