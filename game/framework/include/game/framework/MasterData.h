#pragma once
// Master data: the game's design-time tables, one JSON data asset each, read-only at run time.
//   {"Values": [{"Id": 1, "Keyword": "ContinueCost", "Number": 100}, ...]}
// A table that is not valid is refused whole at load, with a message naming the file, the row
// and the field; Resources::Load then gives nullptr.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hayfield {

struct ParameterDTO {
    int32_t Id = 0;
    std::string Keyword;
    float Number = 0;
};

struct StageNormalDTO {
    int32_t Id = 0;
    int32_t StageId = 0;
};

struct StageNormalOrderDTO {
    int32_t Id = 0;
    int32_t OrderId = 0;
    int32_t StageId = 0;
    int32_t IsRepeat = 0;
};

// A table: its rows in authoring order. The rows are shared (never copied) with whoever reads
// them, so they outlive a reload of the table.
template <class T>
struct BaseMasterData {
    std::shared_ptr<const std::vector<T>> Values = std::make_shared<const std::vector<T>>();
};

struct ParameterMasterData : BaseMasterData<ParameterDTO> {
    static constexpr const char* DEFAULT_NAME = "Parameter";
};
struct StageNormalMasterData : BaseMasterData<StageNormalDTO> {
    static constexpr const char* DEFAULT_NAME = "StageNormal";
};
struct StageNormalOrderMasterData : BaseMasterData<StageNormalOrderDTO> {
    static constexpr const char* DEFAULT_NAME = "StageNormalOrder";
};

// Parses a table's text; on a problem returns nullptr and sets `error` to
// "<file>: row <n>: <field>: <what is wrong>" (row numbers from 1).
std::shared_ptr<ParameterMasterData> ParseParameterMasterData(const std::string& text, const std::string& file, std::string& error);
std::shared_ptr<StageNormalMasterData> ParseStageNormalMasterData(const std::string& text, const std::string& file, std::string& error);
std::shared_ptr<StageNormalOrderMasterData> ParseStageNormalOrderMasterData(const std::string& text, const std::string& file,
                                                                            std::string& error);

}  // namespace hayfield
