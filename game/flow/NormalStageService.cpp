/*
 * Keeps the total stage count in PlayerPrefs, 1 when nothing is stored, and turns it into a stage
 * id. Up to MAX_STAGE_COUNT the id is the count itself; above it GetStageId draws at random and
 * passes over recent picks.
 */
#include "game/flow/NormalStageService.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "engine/core/PlayerPrefs.h"
#include "engine/core/Random.h"

namespace hayfield {

int NormalStageService::TotalCount() const { return engine::PlayerPrefs::GetInt(STAGE_TOTAL_COUNT, 1); }

void NormalStageService::SetTotalCount(int value) { engine::PlayerPrefs::SetInt(STAGE_TOTAL_COUNT, value); }

int NormalStageService::GetStageId() {
    int total = TotalCount();
    if (total <= MAX_STAGE_COUNT) return TotalCount();

    std::array<std::pair<float, int>, MAX_STAGE_COUNT> order;
    for (int id = 1; id <= MAX_STAGE_COUNT; ++id) order[id - 1] = {engine::Random::value(), id};
    // Sorting by random keys shuffles the ids; equal keys keep id order.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    for (auto& [key, id] : order) {
        if (std::find(_pickedStageIds.begin(), _pickedStageIds.end(), id) != _pickedStageIds.end()) continue;
        _pickedStageIds.push_back(id);
        // Drops the oldest pick once there are more than _maxPickCount, so that id can come up
        // again.
        if (static_cast<int>(_pickedStageIds.size()) > _maxPickCount) _pickedStageIds.erase(_pickedStageIds.begin());
        return id;
    }
    // Reached only when every id is among the recent picks.
    return 1;
}

int NormalStageService::AddTotalCount() {
    int before = TotalCount();
    // A damaged store at the top of the range must not wrap the level to a negative number.
    SetTotalCount(before == std::numeric_limits<int>::max() ? before : before + 1);
    return before;
}

void NormalStageService::ResetTotalCount() { SetTotalCount(1); }

}  // namespace hayfield
