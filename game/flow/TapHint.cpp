#include "game/flow/TapHint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FindObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/board/Messages.h"
#include "game/board/Mover.h"
#include "game/board/PuzzleBoard.h"
#include "game/board/level/LevelBuilder.h"
#include "Icons.h"
#include "game/flow/InGameScene.h"
#include "HudStyle.h"
#include "libs/rx/MessageBroker.h"

namespace hayfield {

namespace {
constexpr engine::Vector2 kHandSize{190, 190};
constexpr engine::Vector2 kLabelSize{640, 110};
constexpr float kLabelMargin = 24;  // canvas units kept clear at the screen's sides

// How far the label moves sideways from the target at `x` so it stays whole on a canvas
// `width` wide; centred on the canvas when it is wider than the room there is.
float LabelShift(float x, float width) {
    float half = kLabelSize.x * 0.5f;
    float lo = kLabelMargin + half - x, hi = width - kLabelMargin - half - x;
    if (lo > hi) return width * 0.5f - x;
    return std::clamp(0.0f, lo, hi);
}
}

void TapHint::Reflect(engine::TypeBuilder<TapHint>& b) { b.Field("_level", &TapHint::_level); }

void TapHint::Start() {
    rx::MessageBroker::Default().Receive<OnMove>().Subscribe([this](const OnMove&) { Hide(); }).AddTo(this);
}

void TapHint::TryShow() {
    // After every Start of the scene, so the board has been chosen and set up.
    _checked = true;
    InGameScene* flow = engine::FindObjectOfType<InGameScene>();
    PuzzleBoard* board = flow ? flow->board() : nullptr;
    if (_done || !board || !board->isInitialised() || flow->levelNumber() != _level) return;
    auto movers = LevelMovers(board);
    if (!movers.empty()) Build(movers.front());
}

void TapHint::Build(Mover* target) {
    engine::Scene& scene = *gameObject()->scene();
    engine::GameObject* root = HudCanvas("TapHintCanvas", scene, nullptr, 12, false);
    engine::GameObject* hint = UiObject("TapHint", scene, root);
    Place(hint, {0, 0}, {0, 0}, {1, 1});

    engine::GameObject* hand = UiObject("Hand", scene, hint);
    Place(hand, {0.5f, 1}, {30, -20}, kHandSize);  // the fingertip just below the target
    auto* handImage = hand->AddComponent<engine::Image>();
    handImage->SetTexture(icons::Hand());
    handImage->SetRaycastTarget(false);

    engine::GameObject* label = UiObject("Label", scene, hint);
    Place(label, {0.5f, 1}, {0, -230}, kLabelSize);
    auto* bubble = label->AddComponent<engine::Image>();
    bubble->SetStyle(engine::Image::PanelStyle(50));
    bubble->SetColor(engine::Color(1, 1, 1, 0.92f));
    bubble->SetRaycastTarget(false);
    engine::GameObject* words = UiObject("Words", scene, label);
    Stretch(words, {24, 16}, {-24, -12});
    TitleText(words, TEXT, 60, engine::Text::TitleStyle().outlineColor);

    _canvas = root;
    _hint = hint;
    _target = target->transform();
}

void TapHint::LateUpdate() {
    if (!_checked) TryShow();
    engine::GameObject* hint = _hint.get();
    engine::Transform* target = _target.get();
    engine::Camera* cam = engine::Camera::main();
    if (!hint || !target || !cam) return;
    _time += engine::Time::deltaTime();
    engine::Vector3 aim = target->position();
    if (auto* box = target->gameObject()->GetComponent<engine::BoxCollider>())
        aim = target->TransformPoint(box->center());
    engine::Vector3 s = cam->WorldToScreenPoint(aim);
    auto* canvas = _canvas->GetComponent<engine::Canvas>();
    float scale = canvas ? canvas->scaleFactor() : 1.0f;
    auto* rt = hint->GetComponent<engine::RectTransform>();
    rt->SetAnchoredPosition({s.x / scale, s.y / scale});
    // The words go below the hand, or above the mover where the screen ends too soon, and
    // sideways as far as a mover near a side needs to keep them on screen.
    if (engine::Transform* label = hint->transform()->Find("Label"))
        label->GetComponent<engine::RectTransform>()->SetAnchoredPosition(
            {LabelShift(s.x / scale, static_cast<float>(engine::Screen::width()) / scale), s.y / scale > 340 ? -230.0f : 200.0f});
    // The hand taps: down to the mover and back, a little more than once a second.
    if (engine::Transform* hand = hint->transform()->Find("Hand")) {
        float press = 0.5f - 0.5f * std::cos(_time * 2 * 3.14159265f * 1.3f);
        hand->GetComponent<engine::RectTransform>()->SetAnchoredPosition({30, -20 - 34 * (1 - press)});
    }
}

void TapHint::Hide() {
    if (_done) return;
    _done = true;
    if (engine::GameObject* c = _canvas.get()) c->SetActive(false);
    _hint.reset();
}

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::TapHint)
