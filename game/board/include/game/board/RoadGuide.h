#pragma once
// RoadGuide: a collider a mover's ray can meet; meeting it sends the mover onto `Road()`.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/board/Road.h"

namespace hayfield {

class RoadGuide : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<RoadGuide>& b);
    hayfield::Road* Road() const { return _road.get(); }
    void SetRoad(hayfield::Road* r) { _road = r; }

private:
    engine::Ref<hayfield::Road> _road;
};

}  // namespace hayfield
