#pragma once
// TapDriver: taps movers as a player's finger does, through the real event system: a pointer press
// at the mover's body where a camera shows it, fed to the input, raycast by the scene's raycasters
// to whatever is in front there, and released the frame after. Used by the app's --taps replay,
// the level tool and tests, with or without rendering (a camera and a raycast need no GL).
//
// Press() feeds the press; the event system delivers it in the next frame's input phase. Step()
// runs once a frame after the update: it releases the press, then watches that the mover answered
// (drove off, bumped or left) within a few frames; if not, the tap failed (something else took it).
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"

namespace engine {
class Camera;
}

namespace hayfield {

class Mover;
class PuzzleBoard;

class TapDriver {
public:
    // Frames a mover has to answer a press before the tap counts as lost.
    static constexpr int ANSWER_FRAMES = 10;

    // Where a player taps `m` on the screen of `cam`: its body's centre, not the pivot on the
    // ground (x, y in pixels; z the depth in front of the camera).
    static engine::Vector3 ScreenPoint(const Mover& m, const engine::Camera& cam);
    // A camera with a physics raycaster where the board's own camera looks from, under the board
    // (it goes with it): the player's view for tools and tests that have no scene camera brain.
    static engine::Camera* AddViewCamera(PuzzleBoard& board);

    // Presses on `m` as `cam` shows it (a pointer move there, then the press); false while a tap is
    // still under way (nothing changes), and false with error() when the mover is not on that
    // screen.
    bool Press(Mover& m, const engine::Camera& cam);
    // Once a frame after the update.
    void Step();

    // A press is held, or its mover has not answered yet.
    bool busy() const { return _pressed || _waiting; }
    bool failed() const { return !_error.empty(); }
    const std::string& error() const { return _error; }
    // Where the latest press went down, in pixels.
    engine::Vector2 position() const { return _position; }

private:
    bool _pressed = false;
    bool _waiting = false;
    int _frames = 0;
    engine::Vector2 _position;
    engine::Ref<Mover> _tapped;
    std::string _mover;
    std::string _error;
};

}  // namespace hayfield
