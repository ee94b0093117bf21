/*
 * Evaluates a smooth or straight-line curve through a list of points, one cubic polynomial per
 * segment. Two coordinates are in use: the parameter s, whose whole part picks the segment and
 * whose fraction is the place within it, and percent, the share of arc length from 0 to 1. Setters
 * only mark the caches dirty, and queries by percent or point rebuild them first; the methods that
 * take s read the caches as they are. Since const methods rebuild, threads sharing a spline need a
 * lock even for reading.
 */
#include "libs/spline/Spline.h"

#include <algorithm>
#include <cmath>

namespace spline {

using engine::Quaternion;
using engine::Vector3;

namespace {

// Removes the part of up that runs along forward, which must have unit length. Up (0, 1, 0) with
// forward (0, 0.6, 0.8) leaves (0, 0.64, -0.48), normalised to (0, 0.8, -0.6).
Vector3 OrthoUp(Vector3 up, Vector3 forward) {
    Vector3 u = up - forward * Vector3::Dot(up, forward);
    if (u.sqrMagnitude() > 1e-10f) return u.normalized();
    // Up parallel to the direction: any perpendicular keeps the rotation defined.
    Vector3 alt = std::fabs(forward.y) < 0.9f ? Vector3::up() : Vector3::right();
    return (alt - forward * Vector3::Dot(alt, forward)).normalized();
}

// Square root of the distance, the centripetal spacing: points 4 apart give a knot interval of 2.
float Knot(Vector3 a, Vector3 b) { return std::sqrt(std::sqrt((b - a).sqrMagnitude())); }

}  // namespace

Spline::Spline(std::vector<SplinePoint> points, SplineType type, bool closed)
    : _points(std::move(points)), _type(type), _closed(closed) {}

void Spline::SetPoints(std::vector<SplinePoint> points) {
    _points = std::move(points);
    _dirty = true;
}
void Spline::SetType(SplineType t) {
    _type = t;
    _dirty = true;
}
void Spline::SetClosed(bool closed) {
    _closed = closed;
    _dirty = true;
}
void Spline::SetSampleRate(int samplesPerSegment) {
    // At least 1, because the rate is used as a divisor.
    _sampleRate = std::max(1, samplesPerSegment);
    _dirty = true;
}

// Four points make three segments when open and four when closed, the extra one running from the
// last point back to the first.
int Spline::segmentCount() const {
    int n = static_cast<int>(_points.size());
    if (n < 2) return 0;
    // Two points cannot enclose anything: a closed request with two points stays open.
    return (_closed && n >= 3) ? n : n - 1;
}

void Spline::BuildSegments() const {
    _segments.clear();
    const int n = static_cast<int>(_points.size());
    const int segs = segmentCount();
    const bool loop = _closed && n >= 3;
    // Supplies the neighbours a segment needs beyond the ends. A loop wraps, so with four points
    // index -1 is point 3. An open curve mirrors its end: points at x = 0 and 2 give a phantom at
    // -2.
    auto P = [&](int i) -> Vector3 {
        if (loop) return _points[static_cast<size_t>(((i % n) + n) % n)].position;
        if (i < 0) return _points[0].position * 2.0f - _points[1].position;
        if (i >= n) return _points[n - 1].position * 2.0f - _points[n - 2].position;
        return _points[static_cast<size_t>(i)].position;
    };
    // The wrap matters only for a loop's last segment; on an open curve k + 1 never passes the
    // last point.
    auto N = [&](int i) { return _points[static_cast<size_t>(((i % n) + n) % n)].normal; };
    for (int k = 0; k < segs; ++k) {
        Segment s;
        Vector3 p0 = P(k - 1), p1 = P(k), p2 = P(k + 1), p3 = P(k + 2);
        s.a = p1;
        if ((p2 - p1).sqrMagnitude() < 1e-10f) {
            // Repeated point: the segment stays put instead of looping out and back.
        } else if (_type == SplineType::Linear) {
            s.b = p2 - p1;
        } else {
            // Centripetal knots: no cusps or loops where points are unevenly spaced.
            float d1 = Knot(p1, p2);
            if (d1 < 1e-4f) d1 = 1.0f;
            float d0 = Knot(p0, p1), d2 = Knot(p2, p3);
            // A repeated neighbour has a zero interval, which would divide by zero below, so the
            // segment's own interval stands in.
            if (d0 < 1e-4f) d0 = d1;
            if (d2 < 1e-4f) d2 = d1;
            // Tangents at p1 and p2 for uneven knots, multiplied by d1 so that they fit u running
            // from 0 to 1. With even spacing t1 comes down to (p2 - p0) / 2.
            Vector3 t1 = ((p1 - p0) / d0 - (p2 - p0) / (d0 + d1) + (p2 - p1) / d1) * d1;
            Vector3 t2 = ((p2 - p1) / d1 - (p3 - p1) / (d1 + d2) + (p3 - p2) / d2) * d1;
            s.b = t1;
            // Hermite form turned into powers of u: at u = 1 the four coefficients add up to p2
            // and the slope is t2, so adjoining segments meet at the point.
            s.c = p1 * -3.0f + p2 * 3.0f - t1 * 2.0f - t2;
            s.d = p1 * 2.0f - p2 * 2.0f + t1 + t2;
        }
        s.up0 = N(k);
        s.up1 = N(k + 1);
        _segments.push_back(s);
    }
}

// The order matters: lengths are integrated from the segments' derivatives, and SampleAt needs the
// finished length table and total to fill in each percent.
void Spline::Rebuild() const {
    _dirty = false;
    BuildSegments();
    _samples.clear();
    _sampleParam.clear();
    _sampleLength.clear();
    _length = 0;
    const int segs = segmentCount();
    // With fewer than two points there is still one sample, so samples() is never empty.
    if (segs == 0) {
        SplineSample s;
        if (!_points.empty()) {
            s.position = _points[0].position;
            s.up = OrthoUp(_points[0].normal, s.forward);
            s.rotation = Quaternion::LookRotation(s.forward, s.up);
        }
        _samples.push_back(s);
        _sampleParam.push_back(0);
        _sampleLength.push_back(0);
        return;
    }
    // Neighbouring segments share a sample and the end adds one: 3 segments at rate 10 give 31
    // samples, with s from 0 to 3.
    const int count = segs * _sampleRate + 1;
    _sampleParam.resize(static_cast<size_t>(count));
    _sampleLength.resize(static_cast<size_t>(count));
    // Five-point Gauss-Legendre per interval: the length of the curve itself, not of the polyline.
    static const double X[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831, 0.9061798459386640};
    static const double W[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665, 0.2369268850561891};
    for (int i = 0; i < count; ++i) {
        _sampleParam[static_cast<size_t>(i)] = static_cast<double>(i) / _sampleRate;
        if (i == 0) {
            _sampleLength[0] = 0;
            continue;
        }
        double a = _sampleParam[static_cast<size_t>(i - 1)], b = _sampleParam[static_cast<size_t>(i)];
        double half = (b - a) * 0.5, mid = (a + b) * 0.5, sum = 0;
        for (int g = 0; g < 5; ++g) {
            // Keep each quadrature point inside the interval's own segment.
            double s = std::clamp(mid + half * X[g], a, b);
            sum += W[g] * DerivativeAt(s).magnitude();
        }
        // The weights add up to 2, hence the factor of half the width. At a constant speed of 4,
        // an interval 0.1 wide adds 4 * 2 * 0.05 = 0.4.
        _sampleLength[static_cast<size_t>(i)] = _sampleLength[static_cast<size_t>(i - 1)] + sum * half;
    }
    _length = _sampleLength.back();
    _samples.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) _samples.push_back(SampleAt(_sampleParam[static_cast<size_t>(i)]));
}

const std::vector<SplineSample>& Spline::samples() const {
    if (_dirty) Rebuild();
    return _samples;
}

// Looks up the length table and interpolates. With lengths 0, 1, 3 at rate 1, percent 0.5 aims at
// 1.5, a quarter of the way through the second interval, so s = 1.25.
double Spline::PercentToParam(double percent) const {
    const int segs = segmentCount();
    // Without length there is nothing to measure by, so percent is spread evenly over the
    // segments.
    if (segs == 0 || _length <= 0) return std::clamp(percent, 0.0, 1.0) * segs;
    double target = std::clamp(percent, 0.0, 1.0) * _length;
    auto it = std::upper_bound(_sampleLength.begin(), _sampleLength.end(), target);
    // The search finds the first entry beyond the target, so the interval starts one before it. At
    // 100% it finds none, and the upper clamp selects the last interval.
    size_t i = static_cast<size_t>(std::clamp<std::ptrdiff_t>(it - _sampleLength.begin() - 1, 0,
                                                              static_cast<std::ptrdiff_t>(_sampleLength.size()) - 2));
    double l0 = _sampleLength[i], l1 = _sampleLength[i + 1];
    double f = l1 > l0 ? (target - l0) / (l1 - l0) : 0.0;
    return _sampleParam[i] + (_sampleParam[i + 1] - _sampleParam[i]) * std::clamp(f, 0.0, 1.0);
}

// Inverse of PercentToParam with the same linear interpolation. Samples are evenly spaced in s, so
// the index comes from s * _sampleRate without a search.
double Spline::ParamToPercent(double s) const {
    const int segs = segmentCount();
    if (segs == 0 || _length <= 0) return segs == 0 ? 0.0 : std::clamp(s / segs, 0.0, 1.0);
    double x = std::clamp(s, 0.0, static_cast<double>(segs)) * _sampleRate;
    size_t i = std::min(static_cast<size_t>(x), _sampleLength.size() - 2);
    double f = x - static_cast<double>(i);
    return (_sampleLength[i] + (_sampleLength[i + 1] - _sampleLength[i]) * f) / _length;
}

Vector3 Spline::PositionAt(double s) const {
    const int segs = static_cast<int>(_segments.size());
    if (segs == 0) return _points.empty() ? Vector3{} : _points[0].position;
    // At the very end s equals the segment count, so k is held at the last segment and u becomes 1
    // instead of starting a segment that does not exist.
    int k = std::clamp(static_cast<int>(std::floor(s)), 0, segs - 1);
    float u = static_cast<float>(std::clamp(s - k, 0.0, 1.0));
    const Segment& g = _segments[static_cast<size_t>(k)];
    return g.a + (g.b + (g.c + g.d * u) * u) * u;
}

// Derivative by u, which is also the derivative by s because s advances by 1 per segment. Its
// magnitude is the speed that Rebuild integrates into length.
Vector3 Spline::DerivativeAt(double s) const {
    const int segs = static_cast<int>(_segments.size());
    if (segs == 0) return {};
    int k = std::clamp(static_cast<int>(std::floor(s)), 0, segs - 1);
    float u = static_cast<float>(std::clamp(s - k, 0.0, 1.0));
    const Segment& g = _segments[static_cast<size_t>(k)];
    return g.b + (g.c * 2.0f + g.d * (3.0f * u)) * u;
}

Vector3 Spline::SecondDerivativeAt(double s) const {
    const int segs = static_cast<int>(_segments.size());
    if (segs == 0) return {};
    int k = std::clamp(static_cast<int>(std::floor(s)), 0, segs - 1);
    float u = static_cast<float>(std::clamp(s - k, 0.0, 1.0));
    const Segment& g = _segments[static_cast<size_t>(k)];
    return g.c * 2.0f + g.d * (6.0f * u);
}

SplineSample Spline::SampleAt(double s) const {
    SplineSample r;
    const int segs = static_cast<int>(_segments.size());
    r.position = PositionAt(s);
    if (segs == 0) return r;
    int k = std::clamp(static_cast<int>(std::floor(s)), 0, segs - 1);
    float u = static_cast<float>(std::clamp(s - k, 0.0, 1.0));
    const Segment& g = _segments[static_cast<size_t>(k)];
    Vector3 d = DerivativeAt(s);
    // A segment that stays put has no derivative, so the direction comes from a short chord around
    // s, and from the fixed forward axis if that is zero too.
    if (d.sqrMagnitude() < 1e-12f) d = PositionAt(std::min<double>(s + 1e-3, segs)) - PositionAt(std::max(s - 1e-3, 0.0));
    if (d.sqrMagnitude() < 1e-12f) d = Vector3::forward();
    r.forward = d.normalized();
    // The blended normal is neither unit length nor perpendicular; OrthoUp makes it both.
    r.up = OrthoUp(Vector3::LerpUnclamped(g.up0, g.up1, u), r.forward);
    r.rotation = Quaternion::LookRotation(r.forward, r.up);
    r.percent = ParamToPercent(s);
    return r;
}

SplineSample Spline::Evaluate(double percent) const {
    if (_dirty) Rebuild();
    return SampleAt(PercentToParam(percent));
}

Vector3 Spline::EvaluatePosition(double percent) const {
    if (_dirty) Rebuild();
    return PositionAt(PercentToParam(percent));
}

// Finds the s nearest to the point within lo to hi; s is the caller's estimate from the polyline.
double Spline::RefineNearest(Vector3 point, double s, double lo, double hi) const {
    auto dist = [&](double x) { return static_cast<double>((PositionAt(x) - point).sqrMagnitude()); };
    // Golden-section search around the best polyline point, then a guarded Newton polish.
    const double phi = 0.6180339887498949;
    double a = lo, b = hi;
    double c = b - (b - a) * phi, d = a + (b - a) * phi;
    double fc = dist(c), fd = dist(d);
    // Each round keeps 0.618 of the bracket and needs only one new distance, since the other inner
    // point is reused. 48 rounds shrink it about ten billion times.
    for (int i = 0; i < 48 && b - a > 1e-10; ++i) {
        if (fc < fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - (b - a) * phi;
            fc = dist(c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + (b - a) * phi;
            fd = dist(d);
        }
    }
    double best = (a + b) * 0.5, bestD = dist(best);
    // The search assumes a single dip, and a bracket with two can lead it to the wrong one, so the
    // ends and the estimate are compared as well.
    for (double x : {lo, hi, s})
        if (double dx = dist(x); dx < bestD) {
            best = x;
            bestD = dx;
        }
    // Squared distances are flat at the minimum, so the search stops short by ~sqrt(epsilon);
    // the slope (C - p) . C' is not, and a few Newton steps on it finish the job.
    auto slope = [&](double x) { return static_cast<double>(Vector3::Dot(PositionAt(x) - point, DerivativeAt(x))); };
    for (int i = 0; i < 4; ++i) {
        Vector3 c = PositionAt(best), d1 = DerivativeAt(best), d2 = SecondDerivativeAt(best);
        double f = Vector3::Dot(c - point, d1);
        double fp = static_cast<double>(Vector3::Dot(d1, d1)) + Vector3::Dot(c - point, d2);
        // f is the slope and fp its derivative. Where fp is not positive the distance is not
        // curving upwards, and a Newton step could head for a maximum.
        if (fp <= 1e-12) break;
        double next = std::clamp(best - f / fp, lo, hi);
        // A step is kept only if it brings the slope closer to zero, so the polish cannot run off.
        if (std::fabs(slope(next)) >= std::fabs(f)) break;
        best = next;
    }
    return best;
}

// Nearest point on the stretch between two percents, given in either order. The sampled polyline
// picks the candidates, then RefineNearest works on the curve itself.
SplineSample Spline::Project(Vector3 point, double from, double to) const {
    if (_dirty) Rebuild();
    if (from > to) std::swap(from, to);
    const int segs = segmentCount();
    if (segs == 0) return SampleAt(0);
    double sFrom = PercentToParam(from), sTo = PercentToParam(to);
    if (sTo - sFrom < 1e-12) return SampleAt(sFrom);
    const double step = 1.0 / _sampleRate;
    const size_t last = _sampleParam.size() - 1;
    struct Candidate {
        double dist = 1e300, s = 0;
        size_t interval = 0;
    } best, second;
    for (size_t i = 0; i < last; ++i) {
        // Cuts the interval to the requested stretch; one that lies wholly outside ends up
        // reversed and is skipped.
        double s0 = std::max(_sampleParam[i], sFrom), s1 = std::min(_sampleParam[i + 1], sTo);
        if (s1 < s0) continue;
        Vector3 a = (s0 == _sampleParam[i]) ? _samples[i].position : PositionAt(s0);
        Vector3 b = (s1 == _sampleParam[i + 1]) ? _samples[i + 1].position : PositionAt(s1);
        Vector3 ab = b - a;
        float len2 = ab.sqrMagnitude();
        // Nearest place on the chord, as a fraction: on a chord from 0 to 4, a point level with 1
        // gives 4 / 16 = 0.25. A chord of no length uses its start.
        float f = len2 > 1e-12f ? std::clamp(Vector3::Dot(point - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        double d = (a + ab * f - point).sqrMagnitude();
        Candidate c{d, s0 + (s1 - s0) * f, i};
        if (d < best.dist) {
            // The old best becomes runner-up only if it is at least two intervals back, because
            // refining already covers the direct neighbours: with the new best at 12, interval 10
            // is kept and 11 is not.
            if (best.interval + 1 < i) second = best;
            best = c;
        } else if (d < second.dist && i > best.interval + 1) {
            second = c;
        }
    }
    // The curve between samples can bulge past a neighbouring interval: refine over both
    // neighbours, and also a distant runner-up where the road passes close to itself.
    auto refine = [&](const Candidate& c) {
        double lo = std::max(sFrom, _sampleParam[c.interval] - step);
        double hi = std::min(sTo, _sampleParam[c.interval + 1] + step);
        return RefineNearest(point, c.s, lo, hi);
    };
    double s = refine(best);
    // The starting distance of 1e300 is still there when no runner-up was found. Otherwise
    // distances on the curve decide, since the chord distances may rank the two wrongly.
    if (second.dist < 1e299) {
        double s2 = refine(second);
        if ((PositionAt(s2) - point).sqrMagnitude() < (PositionAt(s) - point).sqrMagnitude()) s = s2;
    }
    return SampleAt(s);
}

float Spline::CalculateLength(double from, double to) const {
    if (_dirty) Rebuild();
    return static_cast<float>(std::fabs(std::clamp(to, 0.0, 1.0) - std::clamp(from, 0.0, 1.0)) * _length);
}

// Moves a percent by a distance along the curve: on a length of 50, 10 forward from 0.2 gives 0.4.
// It stops at 0 and 1, also on a closed curve, and a negative distance moves the other way.
double Spline::Travel(double start, float distance, SplineDirection direction) const {
    if (_dirty) Rebuild();
    if (_length <= 0) return std::clamp(start, 0.0, 1.0);
    double delta = distance / _length;
    return std::clamp(direction == SplineDirection::Forward ? start + delta : start - delta, 0.0, 1.0);
}

}  // namespace spline
