/*
 * Shows a ribbon with the level number after a clear message. Start subscribes to the message, the
 * first one starts a delay, and when that ends Show builds the ribbon on its own canvas and pops
 * it in.
 */
#include "game/flow/ClearBanner.h"

#include <fmt/format.h>

#include "engine/core/FindObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/board/Messages.h"
#include "game/flow/InGameScene.h"
#include "HudStyle.h"
#include "libs/rx/MessageBroker.h"
#include "libs/tween/Tweens.h"

namespace hayfield {

void ClearBanner::Reflect(engine::TypeBuilder<ClearBanner>& b) {
    b.Field("_delay", &ClearBanner::_delay).Field("_popDuration", &ClearBanner::_popDuration);
}

void ClearBanner::Start() {
    rx::MessageBroker::Default()
        .Receive<OnClearMessage>()
        .Subscribe([this](const OnClearMessage&) {
            // A repeated clear message must not stack a second banner; the flag is set before the
            // delay, so messages during the wait are dropped too.
            if (_shown) return;
            _shown = true;
            tween::Sequence s = tween::NewSequence();
            // Linked to this object because the callback uses this after the delay.
            s.SetLink(gameObject());
            s.AppendInterval(_delay);
            s.AppendCallback([this] {
                InGameScene* flow = engine::FindObjectOfType<InGameScene>();
                // The flow is looked up when the banner appears, not when the message arrives;
                // with none in the scene the label falls back to level 1.
                Show(flow ? flow->levelNumber() : 1);
            });
            s.Play();
        })
        .AddTo(this);
}

void ClearBanner::Show(int levelNumber) {
    engine::Scene& scene = *gameObject()->scene();
    // Above the HUD, below the finish screen; it takes no presses.
    engine::GameObject* root = HudCanvas("ClearBannerCanvas", scene, nullptr, 15, false);
    engine::GameObject* ribbon = UiObject("Ribbon", scene, root);
    Place(ribbon, {0.5f, 0.5f}, {0, 120}, {1000, 230});
    auto* face = ribbon->AddComponent<engine::Image>();
    engine::ImageStyle look = engine::Image::PanelStyle(60);
    look.shadowColor = engine::Color(0, 0, 0, 0.25f);
    face->SetStyle(look);
    face->SetColor(engine::Color::Hex(0xFFB627));
    face->SetRaycastTarget(false);
    engine::GameObject* labelGo = UiObject("Label", scene, ribbon);
    // The insets leave the label 920 by 186 units inside the 1000 by 230 ribbon.
    Stretch(labelGo, {40, 24}, {-40, -20});
    engine::Text* text = TitleText(labelGo, fmt::format(fmt::runtime(FORMAT), levelNumber), 100, engine::Text::TitleStyle().outlineColor);
    _label = text;
    engine::Transform* t = ribbon->transform();
    // Grows from a fifth of full size to 1; OutBack overshoots slightly before settling.
    tween::Scale(t, 1.0f, _popDuration)
        .From(engine::Vector3{0.2f, 0.2f, 1})
        .SetEase(tween::Ease::OutBack)
        .SetLink(ribbon);
}

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::ClearBanner)
