#pragma once
// RecorderDemoHud: the recorder demo scene's labels: which keys do what, and what the recorder on
// the same object is doing right now.
#include <string>

#include "engine/core/Component.h"

namespace engine { class Text; }

namespace hayfield {

class UserMouseRecorder;

class RecorderDemoHud : public engine::Component {
public:
    void Start() override;
    void Update() override;

private:
    UserMouseRecorder* _recorder = nullptr;
    engine::Text* _status = nullptr;
    std::string _newestOnDisk;  // the recording file there was at start
};

}  // namespace hayfield
