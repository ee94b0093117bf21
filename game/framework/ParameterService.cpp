/*
 * Looks parameters up by keyword in the shared rows; the first match wins, and a missing table or
 * keyword reads as 0.
 */
#include "game/framework/ParameterService.h"

#include <cmath>
#include <limits>

namespace hayfield {

float ParameterService::GetParam(const std::string& key) const {
    if (!_dtos) return 0.0f;
    for (const ParameterDTO& row : *_dtos)
        if (row.Keyword == key) return row.Number;
    return 0.0f;
}

int ParameterService::GetInt(const std::string& key) const {
    // Numbers beyond int's range saturate rather than overflow.
    float v = std::trunc(GetParam(key));
    // As a float, the int maximum rounds up to 2147483648, so >= keeps that value away from the
    // cast.
    if (v >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

bool ParameterService::GetBool(const std::string& key) const { return GetParam(key) != 0.0f; }

}  // namespace hayfield
