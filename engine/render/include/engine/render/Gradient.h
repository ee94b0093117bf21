#pragma once
// Gradient: colour keys over 0..1, evaluated linearly between keys (clamped at the ends).
#include <vector>

#include "engine/core/math/Color.h"

namespace engine {

struct Gradient {
    struct Key {
        float time;
        Color color;
    };
    std::vector<Key> keys{{0, Color::white()}, {1, Color::white()}};

    static Gradient Constant(Color c) { return {{{0, c}, {1, c}}}; }
    static Gradient Between(Color a, Color b) { return {{{0, a}, {1, b}}}; }
    Color Evaluate(float t) const;
};

// Curve: values at times over 0..1, linear between keys.
struct Curve {
    struct Key {
        float time;
        float value;
    };
    std::vector<Key> keys{{0, 1}, {1, 1}};

    static Curve Constant(float v) { return {{{0, v}, {1, v}}}; }
    static Curve Linear(float a, float b) { return {{{0, a}, {1, b}}}; }
    float Evaluate(float t) const;
};

}  // namespace engine
