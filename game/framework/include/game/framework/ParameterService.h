#pragma once
// ParameterService: tuning numbers looked up by keyword in the parameter table's rows, once
// LocalMasterDataModel has handed them over; 0 for every key before that. Process-wide:
// ParameterService::I().
#include <memory>
#include <string>
#include <vector>

#include "game/framework/MasterData.h"
#include "game/framework/Singleton.h"

namespace hayfield {

class ParameterService : public Singleton<ParameterService> {
public:
    using Rows = std::shared_ptr<const std::vector<ParameterDTO>>;

    void Init() {}
    // Shares `dtos` with their table (no copy); nullptr forgets the rows.
    void Init(Rows dtos) { _dtos = std::move(dtos); }

    // The Number of the first row whose Keyword is exactly `key`; 0 when none or before Init.
    float GetParam(const std::string& key) const;
    // GetParam truncated toward zero.
    int GetInt(const std::string& key) const;
    // GetParam is not 0.
    bool GetBool(const std::string& key) const;
    // The rows handed over, or nullptr.
    const Rows& dtos() const { return _dtos; }

private:
    Rows _dtos;
};

}  // namespace hayfield
