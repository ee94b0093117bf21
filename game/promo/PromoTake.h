#pragma once
// PromoTake: plays a recorded take (a pointer recording under the asset root) in a headless run
// that was given no input of its own, so rendering the scene without --input-script still films a
// play. In the window a person plays, and any input script given wins.
#include <string>

#include "engine/core/Component.h"

namespace engine { template <class T> class TypeBuilder; }

namespace hayfield {

class PromoTake : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<PromoTake>& b);
    void Start() override;

private:
    std::string _take;  // e.g. "Data/Promo/PromoTake.json"
};

}  // namespace hayfield
