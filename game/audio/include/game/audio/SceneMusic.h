#pragma once
// SceneMusic: asks the music manager for its scene's music when the scene starts. The same music
// asked again after a reload goes on without restarting.
#include <string>

#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace hayfield {

class SceneMusic : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<SceneMusic>& b);
    void Start() override;

private:
    std::string _bgm = "home";
    bool _loop = true;
};

}  // namespace hayfield
