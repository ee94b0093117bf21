/*
 * Turns JSON table files into typed row lists and registers that step as the resource loader for
 * the three table types. A load reads the file's text and passes it to Parse, which walks the
 * Values list and has the table's ReadRow overload pull each field through RowReader. Checking is
 * strict: the first problem in a table throws a TableError, which Parse catches and turns into an
 * error string that starts with the file name. One bad row refuses the whole table, so callers get
 * either complete rows or null.
 */
#include "game/framework/MasterData.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Refusals.h"
#include "engine/core/Resources.h"
#include "engine/core/serialize/JsonInput.h"

namespace hayfield {

namespace {

using nlohmann::json;
using engine::json_input::Brief;

// Thrown inside the parser only, caught at its door.
struct TableError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads one row's fields with type and range checks. It keeps a reference to the JSON row, so it
// must not outlive the parsed document; values are copied out, so the finished table does not
// depend on that document.
class RowReader {
public:
    RowReader(const json& row, size_t index) : _row(row), _index(index) {
        if (!row.is_object()) Fail("", "expected an object, got " + Brief(row));
    }
    void Int(const char* field, int32_t& out) const {
        const json& v = Need(field);
        // A number written with a fraction, even 3.0, is a float to the JSON library and is
        // refused here.
        if (!v.is_number_integer()) Fail(field, "expected an integer, got " + Brief(v));
        int64_t n = 0;
        // The range check comes before the cast: 3000000000 is a valid JSON integer but above
        // 2147483647, so it is refused instead of wrapping.
        if (!engine::json_input::ToInt(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), n))
            Fail(field, fmt::format("{} does not fit a 32-bit integer", Brief(v)));
        out = static_cast<int32_t>(n);
    }
    void Float(const char* field, float& out) const {
        const json& v = Need(field);
        if (!v.is_number()) Fail(field, "expected a number, got " + Brief(v));
        if (!engine::json_input::ToFloat(v, out)) Fail(field, fmt::format("{} does not fit a float", Brief(v)));
    }
    void String(const char* field, std::string& out) const {
        const json& v = Need(field);
        if (!v.is_string()) Fail(field, "expected a string, got " + Brief(v));
        out = v.get<std::string>();
    }
    // A field the record does not have is a misspelling more often than not.
    void OnlyFields(std::initializer_list<const char*> known) const {
        for (auto it = _row.begin(); it != _row.end(); ++it) {
            bool found = false;
            for (const char* k : known) found = found || it.key() == k;
            if (!found) Fail(it.key(), "not a field of this table");
        }
    }

private:
    const json& Need(const char* field) const {
        auto it = _row.find(field);
        if (it == _row.end()) Fail(field, "missing");
        return *it;
    }
    [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
        // Messages count rows from 1: an object at index 2 without an Id gives "row 3: Id:
        // missing". An empty field name stands for the row itself.
        throw TableError(field.empty() ? fmt::format("row {}: {}", _index + 1, what)
                                       : fmt::format("row {}: {}: {}", _index + 1, field, what));
    }
    const json& _row;
    size_t _index;
};

// OnlyFields runs first, so a misspelt "Keywrod" is reported under that name rather than as a
// missing Keyword. The other overloads keep the same order.
void ReadRow(const RowReader& r, ParameterDTO& d) {
    r.OnlyFields({"Id", "Keyword", "Number"});
    r.Int("Id", d.Id);
    r.String("Keyword", d.Keyword);
    r.Float("Number", d.Number);
}
void ReadRow(const RowReader& r, StageNormalDTO& d) {
    r.OnlyFields({"Id", "StageId"});
    r.Int("Id", d.Id);
    r.Int("StageId", d.StageId);
}
void ReadRow(const RowReader& r, StageNormalOrderDTO& d) {
    r.OnlyFields({"Id", "OrderId", "StageId", "IsRepeat"});
    r.Int("Id", d.Id);
    r.Int("OrderId", d.OrderId);
    r.Int("StageId", d.StageId);
    r.Int("IsRepeat", d.IsRepeat);
}

// Row is the element type of the table's Values list, and it picks the ReadRow overload at compile
// time.
template <class Table>
std::shared_ptr<Table> Parse(const std::string& text, const std::string& file, std::string& error) {
    using Row = typename decltype(Table::Values)::element_type::value_type;
    json doc;
    if (!engine::json_input::ParseText(text, file, doc, error)) return nullptr;
    try {
        if (!doc.is_object()) throw TableError("expected an object with \"Values\"");
        auto values = doc.find("Values");
        if (values == doc.end()) throw TableError("Values: missing");
        if (!values->is_array()) throw TableError("Values: expected a list of rows, got " + Brief(*values));
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "Values") throw TableError(it.key() + ": not a field of a table (only \"Values\")");
        auto rows = std::make_shared<std::vector<Row>>();
        rows->reserve(values->size());
        // Each row is appended empty and filled in place. If one throws, the unfinished list is
        // dropped, since the table is only made after the loop.
        for (size_t i = 0; i < values->size(); ++i) ReadRow(RowReader((*values)[i], i), rows->emplace_back());
        auto table = std::make_shared<Table>();
        table->Values = std::move(rows);
        return table;
    } catch (const TableError& e) {
        error = fmt::format("{}: {}", file, e.what());
    }
    return nullptr;
}

template <class Table>
void RegisterTable(const char* typeName,
                   std::shared_ptr<Table> (*parse)(const std::string&, const std::string&, std::string&)) {
    engine::Resources::RegisterLoader<Table>(
        {".json"},
        [parse](const std::string& full, const std::string& path) -> std::shared_ptr<Table> {
            std::string text, error;
            // The size limit passed here is 16 MiB (16 x 1048576 bytes).
            if (!engine::json_input::ReadFileText(full, 16u << 20, text, error)) {
                engine::Log::Error("master data refused: " + error);
                engine::Refusals::Note(path + ".json", error);
                return nullptr;
            }
            auto table = parse(text, path + ".json", error);
            if (!table) {
                engine::Log::Error("master data refused: " + error);
                engine::Refusals::Note(path + ".json", error);
            }
            return table;
        },
        typeName);
}

// Initialising this constant registers the loaders as a side effect, so no explicit call is
// needed; its value carries no information.
const bool g_loaders = [] {
    RegisterTable<ParameterMasterData>("ParameterMasterData", &ParseParameterMasterData);
    RegisterTable<StageNormalMasterData>("StageNormalMasterData", &ParseStageNormalMasterData);
    RegisterTable<StageNormalOrderMasterData>("StageNormalOrderMasterData", &ParseStageNormalOrderMasterData);
    return true;
}();

}  // namespace

// This wrapper and the two below give each table a plain function with the signature RegisterTable
// takes, while the Parse template stays private to this file.
std::shared_ptr<ParameterMasterData> ParseParameterMasterData(const std::string& text, const std::string& file, std::string& error) {
    return Parse<ParameterMasterData>(text, file, error);
}
std::shared_ptr<StageNormalMasterData> ParseStageNormalMasterData(const std::string& text, const std::string& file, std::string& error) {
    return Parse<StageNormalMasterData>(text, file, error);
}
std::shared_ptr<StageNormalOrderMasterData> ParseStageNormalOrderMasterData(const std::string& text, const std::string& file,
                                                                            std::string& error) {
    return Parse<StageNormalOrderMasterData>(text, file, error);
}

}  // namespace hayfield
