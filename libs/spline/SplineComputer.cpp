/*
 * Keeps a sampled world-space curve in step with a list of local control points, and reads and
 * writes those points as JSON. Changing a point or setting only alters the source fields. Queries
 * go through EnsureBuilt, which compares those fields and the transform's change stamp with the
 * values of the last build. On a difference it hands transformed copies of the points to _world,
 * rebuilds it and raises _version; the query is then answered by _world.
 */
#include "libs/spline/SplineComputer.h"

#include "engine/core/GameObject.h"
#include "engine/core/serialize/TypeRegistry.h"

namespace engine {

// A control point reads as {"position": [x, y, z], "normal": [x, y, z]} or as a bare [x, y, z].
template <>
struct FieldCodec<spline::SplinePoint> : PlainCodec {
    static std::string TypeName() { return "SplinePoint"; }
    static bool Read(const nlohmann::json& j, spline::SplinePoint& v, ReadContext& ctx) {
        // A bare array fills only the position and leaves the normal that v already holds.
        if (j.is_array()) return FieldCodec<Vector3>::Read(j, v.position, ctx);
        if (!j.is_object()) return ctx.Fail("expected a point {\"position\": [x, y, z], \"normal\": [x, y, z]}, got " + j.dump());
        // Reading into a local keeps v untouched when a later field fails. A missing normal comes
        // out as SplinePoint's default.
        spline::SplinePoint p;
        if (!j.contains("position")) return ctx.Fail("a spline point needs \"position\"");
        if (!FieldCodec<Vector3>::Read(j["position"], p.position, ctx)) return false;
        if (j.contains("normal") && !FieldCodec<Vector3>::Read(j["normal"], p.normal, ctx)) return false;
        v = p;
        return true;
    }
    static nlohmann::json Write(const spline::SplinePoint& v) {
        return {{"position", FieldCodec<Vector3>::Write(v.position)}, {"normal", FieldCodec<Vector3>::Write(v.normal)}};
    }
};

}  // namespace engine

namespace spline {

namespace {
const bool ENUMS_REGISTERED = [] {
    engine::RegisterEnum<SplineType>({{"CatmullRom", SplineType::CatmullRom}, {"Linear", SplineType::Linear}});
    engine::RegisterEnum<SplineDirection>({{"Forward", SplineDirection::Forward}, {"Backward", SplineDirection::Backward}});
    return true;
}();
}  // namespace

void SplineComputer::Reflect(engine::TypeBuilder<SplineComputer>& b) {
    b.Field("_points", &SplineComputer::_points)
        .Field("_type", &SplineComputer::_type, SplineType::CatmullRom)
        .Field("_closed", &SplineComputer::_closed, false)
        .Field("_sampleRate", &SplineComputer::_sampleRate, 10);
}

// An index past the end grows the list: with 3 points, index 5 gives 6 points, and points 3 and 4
// are default ones. A negative index is ignored.
void SplineComputer::SetPoint(int index, SplinePoint p) {
    if (index < 0) return;
    if (static_cast<size_t>(index) >= _points.size()) _points.resize(static_cast<size_t>(index) + 1);
    _points[static_cast<size_t>(index)] = p;
}

void SplineComputer::RebuildImmediate() {
    _builtRate = 0;  // forces the next check to rebuild
    EnsureBuilt();
}

void SplineComputer::EnsureBuilt() const {
    const engine::Transform* t = transform();
    const uint64_t stamp = t ? t->changeStamp() : 0;
    // Reflection binds _sampleRate directly, so a loaded value can bypass the clamp in
    // SetSampleRate.
    int rate = _sampleRate < 1 ? 1 : _sampleRate;
    // Points are compared by value, so setting equal points costs no rebuild. The first call gets
    // past this test because _builtRate starts at 0 and rate is at least 1.
    if (stamp == _builtStamp && rate == _builtRate && _type == _builtType && _closed == _builtClosed &&
        _points == _builtPoints)
        return;
    std::vector<SplinePoint> world = _points;
    if (t)
        for (auto& p : world) {
            p.position = t->TransformPoint(p.position);
            p.normal = t->TransformDirection(p.normal);
        }
    _world.SetPoints(std::move(world));
    _world.SetType(_type);
    _world.SetClosed(_closed);
    _world.SetSampleRate(rate);
    _world.Rebuild();
    _builtPoints = _points;
    _builtType = _type;
    _builtClosed = _closed;
    // Stores the clamped rate, since that is what the test compares; a raw 0 would rebuild on
    // every query.
    _builtRate = rate;
    _builtStamp = stamp;
    ++_version;
}

SplineSample SplineComputer::Evaluate(double percent) const {
    EnsureBuilt();
    return _world.Evaluate(percent);
}
engine::Vector3 SplineComputer::EvaluatePosition(double percent) const {
    EnsureBuilt();
    return _world.EvaluatePosition(percent);
}
SplineSample SplineComputer::Project(engine::Vector3 worldPoint, double from, double to) const {
    EnsureBuilt();
    return _world.Project(worldPoint, from, to);
}
float SplineComputer::CalculateLength(double from, double to) const {
    EnsureBuilt();
    return _world.CalculateLength(from, to);
}
double SplineComputer::Travel(double start, float distance, SplineDirection direction) const {
    EnsureBuilt();
    return _world.Travel(start, distance, direction);
}
const std::vector<SplineSample>& SplineComputer::samples() const {
    EnsureBuilt();
    return _world.samples();
}
const Spline& SplineComputer::worldSpline() const {
    EnsureBuilt();
    return _world;
}
// Builds first, so a pending edit already shows in the number the caller compares.
uint64_t SplineComputer::version() const {
    EnsureBuilt();
    return _version;
}

HF_REGISTER_COMPONENT(SplineComputer)

}  // namespace spline
