#pragma once
// Road: holds the spline of a road's centre line.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "libs/spline/SplineComputer.h"

namespace engine { template <class T> class TypeBuilder; }

namespace hayfield {

class Road : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<Road>& b);
    spline::SplineComputer* Spline() const { return _spline.get(); }
    void SetSpline(spline::SplineComputer* s) { _spline = s; }

private:
    engine::Ref<spline::SplineComputer> _spline;
};

}  // namespace hayfield
