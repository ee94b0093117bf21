/*
 * Draws the board's debug lines from state the scene's objects already hold. DrawBoardGizmos
 * starts with the colliders, then looks up roads, goals and movers afresh on each call, so nothing
 * is cached between frames. Movers go through DrawRaySearch, which turns the last ray search a
 * mover keeps into lines and marks chosen by its outcome.
 */
#include "BoardGizmos.h"

#include "engine/core/FindObject.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ColliderGizmos.h"
#include "engine/render/DebugDraw.h"
#include "game/board/Goal.h"
#include "game/board/Mover.h"
#include "game/board/Road.h"
#include "libs/spline/SplineComputer.h"

namespace hayfield {

namespace {
using engine::Color;
using engine::DebugDraw;
using engine::Vector3;

const Color RAY = Color(1, 1, 1, 0.9f);
const Color HIT = Color::Hex(0xFF3B30);
const Color STOP = Color::Hex(0xFF2D95);
const Color APPROACH = Color::Hex(0x32E0FF);
const Color ROAD = Color::Hex(0xFF9F1C);
const Color GOAL = Color::Hex(0xFFE14D);
constexpr float LIFT = 0.05f;  // over the ground, so lines on it are not hidden in the grass

void DrawRaySearch(const Mover& m) {
    const RaySearch& s = m.lastRaySearch();
    if (s.outcome == RaySearch::Outcome::None) return;
    const Vector3 up(0, LIFT, 0);
    // The ray as cast, faint past the end of the drive.
    DebugDraw::Line(s.origin + up, s.end + up, RAY);
    // With a unit direction, a ray of length 10 that ended at 4 is faint over the last 6.
    DebugDraw::Line(s.end + up, s.origin + s.direction * s.length + up, Color(1, 1, 1, 0.25f));
    for (const Vector3& h : s.hits) DebugDraw::Cross(h + up, 0.25f, HIT);
    switch (s.outcome) {
        case RaySearch::Outcome::Collision:
            DebugDraw::Circle(s.end + up, 0.3f, STOP);
            DebugDraw::Cross(s.end + up, 0.35f, STOP);
            break;
        case RaySearch::Outcome::Road:
            if (s.approach.size() == 3) {
                // The quadratic curve the drive takes onto the road.
                Vector3 prev = s.approach[0];
                // Counting starts at 1 because prev already holds the start point. At i = 6, t is
                // 0.5 and the three points weigh 0.25, 0.5 and 0.25; at i = 12 the line ends on
                // the last point.
                for (int i = 1; i <= 12; ++i) {
                    float t = static_cast<float>(i) / 12.0f, u = 1 - t;
                    Vector3 p = s.approach[0] * (u * u) + s.approach[1] * (2 * u * t) + s.approach[2] * (t * t);
                    DebugDraw::Line(prev + up, p + up, APPROACH);
                    prev = p;
                }
                DebugDraw::Circle(s.approach[2] + up, 0.2f, APPROACH);
            }
            break;
        case RaySearch::Outcome::Open:
        case RaySearch::Outcome::None: break;
    }
}
}  // namespace

void DrawBoardGizmos() {
    engine::DrawColliderGizmos();
    for (Road* road : engine::FindObjectsOfType<Road>()) {
        spline::SplineComputer* spline = road->Spline();
        if (!spline) continue;
        const auto& samples = spline->samples();
        // Starting at 1 pairs a sample with the one before it, and draws nothing for zero or one
        // sample.
        for (size_t i = 1; i < samples.size(); ++i)
            DebugDraw::Line(samples[i - 1].position + Vector3(0, LIFT, 0), samples[i].position + Vector3(0, LIFT, 0), ROAD);
    }
    for (Goal* goal : engine::FindObjectsOfType<Goal>()) {
        auto* box = goal->GetComponent<engine::BoxCollider>();
        if (!box) continue;
        // Drawn 2 percent larger, so a side of 10 becomes 10.2 and the outline stands clear of the
        // collider's own edges.
        DebugDraw::Box(goal->transform()->localToWorldMatrix(), box->center(), box->size() * 1.02f, GOAL);
    }
    for (Mover* m : engine::FindObjectsOfType<Mover>()) DrawRaySearch(*m);
}

}  // namespace hayfield
