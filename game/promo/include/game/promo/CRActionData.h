#pragma once
// The creative script's records: what kind of action, an id and a text for a receiver, the object
// it is about and, in auto-play, the wait before the next one. Authored in scene JSON as
//   {"_actionType": "Camera", "_id": 1, "_reference": "crashCam", "_strValue": "", "_autoPlayInterval": 2}
// (every key but _actionType may be left out). Messages share the record, never copy it.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/serialize/FieldCodec.h"

namespace hayfield {

enum class CRActionType { None = 0, Release = 1, Camera = 2, Animation = 3, OpenDoor = 4, EnableSolve = 5 };

class CRActionData {
public:
    CRActionData() = default;
    CRActionData(CRActionType actionType, int id) : _actionType(actionType), _id(id) {}

    CRActionType ActionType() const { return _actionType; }
    int ID() const { return _id; }
    engine::GameObject* Reference() const { return _reference.get(); }
    const std::string& StrValue() const { return _strValue; }
    float AutoPlayInterval() const { return _autoPlayInterval; }

    // Authoring (scene data and tests).
    void SetReference(engine::GameObject* go) { _reference = go; }
    void SetStrValue(std::string s) { _strValue = std::move(s); }
    void SetAutoPlayInterval(float seconds) { _autoPlayInterval = seconds; }

private:
    friend struct engine::FieldCodec<std::shared_ptr<CRActionData>>;
    CRActionType _actionType = CRActionType::None;
    int _id = 0;
    engine::Ref<engine::GameObject> _reference;
    std::string _strValue;
    float _autoPlayInterval = 1.0f;
};

// One per action run, on the default broker.
class CRActionMessage {
public:
    explicit CRActionMessage(std::shared_ptr<CRActionData> data) : _data(std::move(data)) {}
    const std::shared_ptr<CRActionData>& Data() const { return _data; }

private:
    std::shared_ptr<CRActionData> _data;
};

}  // namespace hayfield

template <>
struct engine::FieldCodec<std::shared_ptr<hayfield::CRActionData>> {
    static std::string TypeName() { return "CRActionData"; }
    static bool Read(const nlohmann::json& j, std::shared_ptr<hayfield::CRActionData>& v, ReadContext& ctx);
    static nlohmann::json Write(const std::shared_ptr<hayfield::CRActionData>& v);
    // A copied scene gets its own records when a reference points into the copy.
    static bool Remap(std::shared_ptr<hayfield::CRActionData>& v, const CopyMap& map);
};
