/*
 * Taps a Mover through the engine's input queue, as a finger would, and watches whether the tap
 * reaches it. Press feeds a move and a press at the mover's screen point; the next Step feeds the
 * release, and later Steps wait for the mover to react. Step must therefore be called once per
 * frame after a successful Press.
 */
#include "game/input/TapDriver.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsRaycaster.h"
#include "engine/render/Camera.h"
#include "game/board/Mover.h"
#include "game/board/PuzzleBoard.h"
#include "libs/vcam/VirtualCamera.h"

namespace hayfield {

engine::Vector3 TapDriver::ScreenPoint(const Mover& m, const engine::Camera& cam) {
    engine::Vector3 aim = m.transform()->position();
    // Aims at the collider's centre when there is one, since the transform's origin may lie
    // outside the shape a raycast can hit.
    if (auto* box = m.GetComponent<engine::BoxCollider>()) aim = m.transform()->TransformPoint(box->center());
    return cam.WorldToScreenPoint(aim);
}

engine::Camera* TapDriver::AddViewCamera(PuzzleBoard& board) {
    engine::GameObject* eye = engine::GameObject::Create("ViewCamera");
    eye->transform()->SetParent(board.transform(), false);
    auto* cam = eye->AddComponent<engine::Camera>();
    eye->AddComponent<engine::PhysicsRaycaster>();
    if (vcam::VirtualCamera* v = board.boardCamera()) {
        eye->transform()->SetPositionAndRotation(v->transform()->position(), v->transform()->rotation());
        cam->SetFieldOfView(v->fieldOfView());
    }
    return cam;
}

bool TapDriver::Press(Mover& m, const engine::Camera& cam) {
    if (busy()) return false;
    engine::Vector3 s = ScreenPoint(m, cam);
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    // A z of 0 or less means the point is not in front of the camera, where x and y alone could
    // still look on screen.
    if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > w || s.y > h) {
        _error = fmt::format("{} is off screen ({:.0f}, {:.0f}) on a {:.0f}x{:.0f} screen", m.name(), s.x, s.y, w, h);
        return false;
    }
    _position = {s.x, s.y};
    engine::InputEvent e;
    e.position = _position;
    e.kind = engine::InputEvent::Kind::PointerMove;
    // The move goes first, so the pointer is already over the mover when the press arrives.
    engine::Input::Feed(e);
    e.kind = engine::InputEvent::Kind::PointerDown;
    engine::Input::Feed(e);
    _pressed = true;
    _tapped = &m;
    _mover = m.name();
    _error.clear();
    return true;
}

void TapDriver::Step() {
    if (_pressed) {
        engine::InputEvent up;
        up.kind = engine::InputEvent::Kind::PointerUp;
        up.position = _position;
        engine::Input::Feed(up);
        _pressed = false;
        _waiting = true;
        _frames = 0;
        return;
    }
    if (!_waiting) return;
    Mover* m = _tapped.get();
    // A mover that has been destroyed counts as an answer too, as do moving, being hit and being
    // solved.
    if (!m || m->isMoving() || m->isHit() || m->IsSolved().Value()) {
        // With a limit of N, the first N unanswered Steps pass and the next one reports the miss.
        _waiting = false;
    } else if (++_frames > ANSWER_FRAMES) {
        _waiting = false;
        _error = fmt::format("the tap on {} at ({:.0f}, {:.0f}) did not reach it", _mover, _position.x, _position.y);
    }
}

}  // namespace hayfield
