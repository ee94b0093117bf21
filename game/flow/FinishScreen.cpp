/*
 * Builds a dimmed full-screen panel that tells the player how many levels were played, then hands
 * control back through a callback. Show stores the callback and creates the interface; the button
 * and an optional timer both lead to Close, which runs the callback at most once. The screen does
 * not remove its own objects, so whatever follows is up to the callback.
 */
#include "game/flow/FinishScreen.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "HudStyle.h"
#include "libs/tween/Tweens.h"

namespace hayfield {

void FinishScreen::Reflect(engine::TypeBuilder<FinishScreen>& b) {
    b.Field("_autoContinue", &FinishScreen::_autoContinue);
}

void FinishScreen::Show(int boards, std::function<void()> done) {
    // Only the first call counts: a later one is ignored together with its callback, so the first
    // caller's continuation is never replaced.
    if (_shown) return;
    _shown = true;
    _done = std::move(done);
    engine::Scene& scene = *gameObject()->scene();
    // Over everything, and it takes the presses: the board waits behind it.
    engine::GameObject* root = HudCanvas("FinishCanvas", scene, nullptr, 30, true);
    engine::GameObject* dim = UiObject("Dim", scene, root);
    Stretch(dim);
    dim->AddComponent<engine::Image>()->SetColor(engine::Color(0.09f, 0.16f, 0.28f, 0.55f));

    engine::GameObject* panel = UiObject("Panel", scene, root);
    Place(panel, {0.5f, 0.5f}, {0, 0}, {900, 760});
    auto* face = panel->AddComponent<engine::Image>();
    face->SetStyle(engine::Image::PanelStyle(60));
    face->SetColor(engine::Color::Hex(0xFFF6E0));

    engine::GameObject* title = UiObject("Title", scene, panel);
    Place(title, {0.5f, 1}, {0, -60}, {800, 170});
    TitleText(title, "ALL FIELDS MOWN!", 96, engine::Color::Hex(0x7B2D26));

    engine::GameObject* body = UiObject("Message", scene, panel);
    Place(body, {0.5f, 1}, {0, -250}, {780, 230});
    auto* text = body->AddComponent<engine::Text>();
    text->SetText(fmt::format("You have played all {} levels.\nThe grass grows back. Play on!", boards));
    text->SetFontSize(46);
    text->SetWrap(true);
    // The message wraps and may shrink from 46 down to 24 to fit its box, which leaves room for a
    // longer number of levels.
    text->SetBestFit(true, 24);
    text->SetColor(engine::Color::Hex(0x3A3F4B));
    text->SetRaycastTarget(false);
    _message = text;

    engine::GameObject* buttonGo = UiObject("PlayOnButton", scene, panel);
    Place(buttonGo, {0.5f, 0}, {0, 70}, {460, 150});
    auto* buttonFace = buttonGo->AddComponent<engine::Image>();
    buttonFace->SetStyle(engine::Image::ButtonStyle(48));
    buttonFace->SetColor(engine::Color(0.30f, 0.78f, 0.40f, 1));
    auto* button = buttonGo->AddComponent<engine::Button>();
    engine::GameObject* caption = UiObject("Label", scene, buttonGo);
    Stretch(caption, {20, 24}, {-20, -14});
    TitleText(caption, "PLAY ON", 70, engine::Text::TitleStyle().outlineColor);
    button->onClick().AddListener([this] { Close(); });
    _button = button;

    // The small scale is set before the tween is made, so the panel grows from 0.3 to full size in
    // 0.4 seconds.
    panel->transform()->SetLocalScale({0.3f, 0.3f, 1});
    tween::Scale(panel->transform(), 1.0f, 0.4f).SetEase(tween::Ease::OutBack).SetLink(panel);
    // Zero or a negative value turns the timer off, and the screen then waits for the button.
    if (_autoContinue > 0) {
        tween::Sequence s = tween::NewSequence();
        s.SetLink(gameObject());
        s.AppendInterval(_autoContinue);
        s.AppendCallback([this] { Close(); });
        s.Play();
    }
}

// An empty callback means the screen was already closed, or Show was given nothing to run, so a
// press followed by the timer continues only once.
void FinishScreen::Close() {
    if (!_done) return;
    // Moved to a local and cleared before the call, so a nested Close finds nothing to run and the
    // function stays alive even if it brings down this object.
    auto done = std::move(_done);
    _done = nullptr;
    done();
}

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::FinishScreen)
