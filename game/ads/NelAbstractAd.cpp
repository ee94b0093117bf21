#include "game/ads/NelAbstractAd.h"

namespace hayfield {

NelAbstractAd::~NelAbstractAd() {
    *_alive = false;
    _handlers.Dispose();
}

}  // namespace hayfield
