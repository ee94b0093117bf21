#pragma once
// Spline: a curve through control points (Catmull-Rom or straight segments, open or closed),
// sampled for length and projection. Percent runs 0..1 in proportion to distance along the curve.
#include <vector>

#include "libs/spline/SplinePoint.h"
#include "libs/spline/SplineSample.h"

namespace spline {

enum class SplineType { CatmullRom, Linear };
enum class SplineDirection { Forward, Backward };

class Spline {
public:
    Spline() = default;
    Spline(std::vector<SplinePoint> points, SplineType type = SplineType::CatmullRom, bool closed = false);

    const std::vector<SplinePoint>& points() const { return _points; }
    void SetPoints(std::vector<SplinePoint> points);
    SplineType type() const { return _type; }
    void SetType(SplineType t);
    bool isClosed() const { return _closed; }
    void SetClosed(bool closed);
    // Samples per segment between two control points (at least 1).
    int sampleRate() const { return _sampleRate; }
    void SetSampleRate(int samplesPerSegment);
    int segmentCount() const;

    // Recomputes the samples and the length table; queries rebuild by themselves when stale.
    void Rebuild() const;
    const std::vector<SplineSample>& samples() const;

    SplineSample Evaluate(double percent) const;
    engine::Vector3 EvaluatePosition(double percent) const;
    // The nearest point of the curve between `from` and `to` (percent), exact, not the nearest sample.
    SplineSample Project(engine::Vector3 point, double from = 0.0, double to = 1.0) const;
    // Length of the curve between two percents (whole curve by default).
    float CalculateLength(double from = 0.0, double to = 1.0) const;
    // The percent reached after `distance` units from `start` in `direction`, clamped to 0..1.
    double Travel(double start, float distance, SplineDirection direction = SplineDirection::Forward) const;

private:
    struct Segment {
        engine::Vector3 a, b, c, d;   // position = a + b u + c u^2 + d u^3, u in 0..1
        engine::Vector3 up0, up1;
    };
    void BuildSegments() const;
    double PercentToParam(double percent) const;
    double ParamToPercent(double s) const;
    engine::Vector3 PositionAt(double s) const;
    engine::Vector3 DerivativeAt(double s) const;
    engine::Vector3 SecondDerivativeAt(double s) const;
    SplineSample SampleAt(double s) const;
    double RefineNearest(engine::Vector3 point, double s, double lo, double hi) const;

    std::vector<SplinePoint> _points;
    SplineType _type = SplineType::CatmullRom;
    bool _closed = false;
    int _sampleRate = 10;

    mutable bool _dirty = true;
    mutable std::vector<Segment> _segments;
    mutable std::vector<SplineSample> _samples;
    mutable std::vector<double> _sampleParam;   // curve parameter of each sample (segment + u)
    mutable std::vector<double> _sampleLength;  // distance from the start to each sample
    mutable double _length = 0;
};

}  // namespace spline
