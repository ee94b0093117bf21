#pragma once
// Shared bits of the input tests: a runtime in developer mode, engine events, and a component
// that notes what the facade answers during Update.
#include <vector>

#include "engine/core/GameObject.h"
#include "game/input/NelInput.h"
#include "tests/support/InputEvents.h"
#include "tests/support/RuntimeFixture.h"

namespace inputtest {

struct Reads {
    bool held = false, down = false, up = false;
    engine::Vector3 position;
    bool operator==(const Reads&) const = default;
};

// Notes the facade's button 0 reads and position in each frame's Update.
class FacadeProbe : public engine::Component {
public:
    void Update() override {
        frames.push_back({hayfield::NelInput::GetMouseButton(0), hayfield::NelInput::GetMouseButtonDown(0),
                          hayfield::NelInput::GetMouseButtonUp(0), hayfield::NelInput::mousePosition()});
    }
    std::vector<Reads> frames;
};

using hftest::Key;
using hftest::Move;
using hftest::Pointer;
using hftest::Press;
using hftest::Release;

class InputTest : public hftest::RuntimeTest {
protected:
    void SetUp() override {
        auto o = hftest::HeadlessOptions();
        o.developerMode = true;
        runtime = std::make_unique<engine::Runtime>(o);
    }
    // One frame with the key going down, then one with it going up.
    void Tap(engine::KeyCode k) {
        Key(k, true);
        Frames(1);
        Key(k, false);
        Frames(1);
    }
};

}  // namespace inputtest
