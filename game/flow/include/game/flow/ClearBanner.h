#pragma once
// ClearBanner: after a board's clear, once the fanfare has played, a ribbon "LEVEL n COMPLETE"
// pops in over the board and stays until the scene changes. n is the level number of the board
// in play (InGameScene::levelNumber).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class GameObject;
class Text;
}  // namespace engine

namespace hayfield {

class ClearBanner : public engine::Component {
public:
    static constexpr const char* FORMAT = "LEVEL {0} COMPLETE";
    static void Reflect(engine::TypeBuilder<ClearBanner>& b);
    void Start() override;
    // Shows the banner for `levelNumber` now.
    void Show(int levelNumber);
    // The banner's label once shown, else nullptr.
    engine::Text* label() const { return _label.get(); }

private:
    float _delay = 0;            // seconds from the clear to the banner
    float _popDuration = 0.35f;  // the ribbon's pop-in
    engine::Ref<engine::Text> _label;
    bool _shown = false;
};

}  // namespace hayfield
