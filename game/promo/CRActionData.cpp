/*
 * Translates creative-script actions between scene JSON and shared records. Reading fills a fresh
 * record and hands it over once its keys have passed; writing and remapping work on a record that
 * already exists. Since the controller and its messages share one record, remapping swaps in a
 * changed copy and does not edit in place.
 */
#include "game/promo/CRActionData.h"

namespace {
const bool registered = [] {
    using hayfield::CRActionType;
    engine::RegisterEnum<CRActionType>({{"None", CRActionType::None},
                                        {"Release", CRActionType::Release},
                                        {"Camera", CRActionType::Camera},
                                        {"Animation", CRActionType::Animation},
                                        {"OpenDoor", CRActionType::OpenDoor},
                                        {"EnableSolve", CRActionType::EnableSolve}});
    return true;
}();
}  // namespace

namespace engine {

using hayfield::CRActionData;

// On failure v keeps what it held, because values go into a local record that is moved out at the
// end. Each codec call stands before "&& ok", so a bad key does not stop later keys from being
// checked, and one pass can report several faults.
bool FieldCodec<std::shared_ptr<CRActionData>>::Read(const nlohmann::json& j, std::shared_ptr<CRActionData>& v,
                                                    ReadContext& ctx) {
    if (!j.is_object())
        return ctx.Fail("expected an action {\"_actionType\": ..., \"_id\": ...}, got " + j.dump());
    auto d = std::make_shared<CRActionData>();
    bool ok = true;
    // The caller's path is the prefix for every key: with "script" as the path, a fault in _id is
    // reported at "script._id".
    std::string field = ctx.field;
    for (auto& [key, value] : j.items()) {
        ctx.field = field + "." + key;
        if (key == "_actionType") ok = FieldCodec<hayfield::CRActionType>::Read(value, d->_actionType, ctx) && ok;
        else if (key == "_id") ok = FieldCodec<int>::Read(value, d->_id, ctx) && ok;
        else if (key == "_reference") ok = FieldCodec<Ref<GameObject>>::Read(value, d->_reference, ctx) && ok;
        else if (key == "_strValue") ok = FieldCodec<std::string>::Read(value, d->_strValue, ctx) && ok;
        else if (key == "_autoPlayInterval") {
            ok = FieldCodec<float>::Read(value, d->_autoPlayInterval, ctx) && ok;
            if (d->_autoPlayInterval < 0) ok = ctx.Fail("a wait cannot be negative");
        } else {
            ok = ctx.Fail("unknown key (one of _actionType, _id, _reference, _strValue, _autoPlayInterval)");
        }
    }
    // Put the caller's path back before the last check, so a missing _actionType is reported
    // against the action as a whole and not the key read last.
    ctx.field = field;
    if (!j.contains("_actionType")) ok = ctx.Fail("an action needs an _actionType");
    if (ok) v = std::move(d);
    return ok;
}

nlohmann::json FieldCodec<std::shared_ptr<CRActionData>>::Write(const std::shared_ptr<CRActionData>& v) {
    if (!v) return nullptr;
    return {{"_actionType", FieldCodec<hayfield::CRActionType>::Write(v->_actionType)},
            {"_id", v->_id},
            {"_reference", FieldCodec<Ref<GameObject>>::Write(v->_reference)},
            {"_strValue", v->_strValue},
            {"_autoPlayInterval", v->_autoPlayInterval}};
}

// Returns false and leaves the pointer alone when there is no record, no reference, or a reference
// outside the copied objects; such a record stays shared. Otherwise the record is cloned first,
// because redirecting it in place would also change the script it was copied from.
bool FieldCodec<std::shared_ptr<CRActionData>>::Remap(std::shared_ptr<CRActionData>& v, const CopyMap& map) {
    if (!v || !v->_reference || !map.count(v->_reference.get())) return false;
    auto copy = std::make_shared<CRActionData>(*v);
    FieldCodec<Ref<GameObject>>::Remap(copy->_reference, map);
    v = std::move(copy);
    return true;
}

}  // namespace engine
