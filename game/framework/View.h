#pragma once
// View: base component of views.
#include "engine/core/Component.h"

namespace hayfield {

class View : public engine::Component {
public:
    virtual void Show() {}
    virtual void Hide() {}
};

}  // namespace hayfield
