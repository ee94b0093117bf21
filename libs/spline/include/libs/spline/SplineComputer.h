#pragma once
// SplineComputer: a spline component. Control points are in the object's local space; every
// query answers in world space and rebuilds first when the points, settings or transform changed.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "libs/spline/Spline.h"

namespace engine { template <class T> class TypeBuilder; }

namespace spline {

class SplineComputer : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<SplineComputer>& b);

    const std::vector<SplinePoint>& GetPoints() const { return _points; }
    void SetPoints(std::vector<SplinePoint> points) { _points = std::move(points); }
    int pointCount() const { return static_cast<int>(_points.size()); }
    SplinePoint GetPoint(int index) const { return _points.at(static_cast<size_t>(index)); }
    void SetPoint(int index, SplinePoint p);
    SplineType type() const { return _type; }
    void SetType(SplineType t) { _type = t; }
    bool isClosed() const { return _closed; }
    void SetClosed(bool closed) { _closed = closed; }
    int sampleRate() const { return _sampleRate; }
    void SetSampleRate(int samplesPerSegment) { _sampleRate = samplesPerSegment < 1 ? 1 : samplesPerSegment; }

    // Rebuilds the samples now (queries also rebuild lazily when something changed).
    void RebuildImmediate();
    SplineSample Evaluate(double percent) const;
    engine::Vector3 EvaluatePosition(double percent) const;
    // Nearest point of the curve to a world point, between the percents `from` and `to`.
    SplineSample Project(engine::Vector3 worldPoint, double from = 0.0, double to = 1.0) const;
    float CalculateLength(double from = 0.0, double to = 1.0) const;
    double Travel(double start, float distance, SplineDirection direction = SplineDirection::Forward) const;
    // World-space samples, sampleRate per segment, each with its percent.
    const std::vector<SplineSample>& samples() const;
    // The world-space curve.
    const Spline& worldSpline() const;
    // Grows with every rebuild, so users of the samples know when to refresh.
    uint64_t version() const;

private:
    void EnsureBuilt() const;

    std::vector<SplinePoint> _points;
    SplineType _type = SplineType::CatmullRom;
    bool _closed = false;
    int _sampleRate = 10;

    mutable Spline _world;
    mutable std::vector<SplinePoint> _builtPoints;
    mutable SplineType _builtType = SplineType::CatmullRom;
    mutable bool _builtClosed = false;
    mutable int _builtRate = 0;
    mutable uint64_t _builtStamp = ~uint64_t(0);
    mutable uint64_t _version = 0;
};

}  // namespace spline
