/*
 * Builds simulated ads from engine UI objects under one canvas that is created on first use: a
 * single full-screen card, plus banner and rectangle views keyed by kind and unit id.
 * ShowFullScreen makes the card and keeps references to the parts that change, UpdateVideo
 * rewrites those parts as the video runs, and HideFullScreen destroys the card and clears the
 * references. SetView replaces or removes one view without touching the card. Presses only travel
 * outward through the callback members; no press closes an ad here, the owner has to do that.
 */
#include "ads/detail/AdPresenter.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

namespace sdk::ads::detail {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::Vector2;

namespace {

// Above the game's HUD and popups: an ad covers everything the game draws.
constexpr int SORTING_ORDER = 500;
constexpr Color TAG_YELLOW = Color::Hex(0xffd23f);
constexpr Color INK = Color::Hex(0x1d2433);
constexpr Color NAVY = Color::Hex(0x23395d);

using engine::ui::Place;
using engine::ui::Stretch;

GameObject* Node(const std::string& name, GameObject* parent) { return engine::ui::CreateObject(name, parent); }

// A corner of 0 gives the plain default style instead of a rounded panel. Raycasts are off unless
// asked for, so decoration does not take presses meant for the button or view it sits on.
Image* Panel(GameObject* go, Color color, float corner, bool raycast = false) {
    auto* image = go->AddComponent<Image>();
    engine::ImageStyle style = corner > 0 ? Image::PanelStyle(corner) : engine::ImageStyle{};
    image->SetStyle(style);
    image->SetColor(color);
    image->SetRaycastTarget(raycast);
    return image;
}

Text* Label(GameObject* parent, const std::string& name, const std::string& text, float size, Color color,
            Vector2 anchor, Vector2 position, Vector2 box) {
    GameObject* go = Node(name, parent);
    Place(go, anchor, position, box);
    auto* label = go->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(color);
    // Best fit gets 40% of the size as its lower bound, so a 50-point label may shrink to 20 to
    // stay inside its box.
    label->SetBestFit(true, size * 0.4f);
    label->SetRaycastTarget(false);
    return label;
}

// The yellow "TEST AD" tag every simulated ad carries.
void TestTag(GameObject* parent, Vector2 anchor, Vector2 position, float scale) {
    GameObject* tag = Node("TestAdTag", parent);
    // One scale drives box, corner and font together, so the tag keeps its proportions: at 0.9 it
    // measures 207 x 68.4 with a 41.4-point font.
    Place(tag, anchor, position, {230 * scale, 76 * scale});
    Panel(tag, TAG_YELLOW, 20 * scale);
    GameObject* text = Node("Text", tag);
    Stretch(text);
    auto* label = text->AddComponent<Text>();
    label->SetText("TEST AD");
    label->SetFontSize(46 * scale);
    label->SetColor(INK);
    label->SetRaycastTarget(false);
}

// Half the shorter side as corner radius makes the ends fully round: 130 x 130 becomes a circle
// and 520 x 130 a pill, both with radius 65. Callers add their own listeners to the returned
// button.
engine::Button* RoundButton(GameObject* parent, const std::string& name, const std::string& caption, Color face,
                            Vector2 anchor, Vector2 position, Vector2 size, float fontSize) {
    const engine::ui::ButtonDef def{.name = name, .label = caption, .face = face, .anchor = anchor, .position = position,
                                    .size = size, .cornerRadius = std::min(size.x, size.y) * 0.5f, .fontSize = fontSize,
                                    .minFontSize = fontSize * 0.4f, .labelMin = {6, 10}, .labelMax = {-6, -2}};
    return engine::ui::CreateButton(def, parent, nullptr, "Caption");
}

// Anchors are fractions of the parent, x from left to right and y from bottom to top, so the top
// right corner is {1, 1}.
Vector2 AnchorOf(AdViewPosition p) {
    switch (p) {
        case AdViewPosition::TopLeft: return {0, 1};
        case AdViewPosition::TopCenter: return {0.5f, 1};
        case AdViewPosition::TopRight: return {1, 1};
        case AdViewPosition::Centered: return {0.5f, 0.5f};
        case AdViewPosition::CenterLeft: return {0, 0.5f};
        case AdViewPosition::CenterRight: return {1, 0.5f};
        case AdViewPosition::BottomLeft: return {0, 0};
        case AdViewPosition::BottomCenter: return {0.5f, 0};
        case AdViewPosition::BottomRight: return {1, 0};
    }
    // Reached only by a value that is none of the enumerators; it is treated as bottom centre.
    return {0.5f, 0};
}

}  // namespace

// The card and the views are descendants of the root, so this one call covers them. Their button
// listeners capture this, so the canvas must not outlive the presenter.
AdPresenter::~AdPresenter() {
    if (_root) engine::Object::Destroy(_root.get());
}

// Both ShowFullScreen and SetView come through here, so whichever runs first builds the canvas and
// the other reuses it.
GameObject* AdPresenter::Root() {
    if (_root) return _root.get();
    GameObject* root = Node("TestAdCanvas", nullptr);
    root->AddComponent<engine::Canvas>()->SetSortingOrder(SORTING_ORDER);
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    // Positions and sizes in this file are in units of this 1080 x 1920 reference, not in screen
    // pixels.
    scaler->SetReferenceResolution({1080, 1920});
    scaler->SetMatchWidthOrHeight(0.5f);
    root->AddComponent<engine::GraphicRaycaster>();
    // The SDK's views outlive scene loads, like the SDK itself.
    engine::Object::DontDestroyOnLoad(root);
    GameObject* safe = Node("Safe", root);
    Stretch(safe);
    safe->AddComponent<engine::SafeArea>();
    _root = engine::Ref<GameObject>(root);
    _safe = engine::Ref<GameObject>(safe);
    return root;
}

void AdPresenter::ShowFullScreen(AdKind kind, bool consent, bool ageRestricted) {
    // Drops any earlier card first. Otherwise the references below would be overwritten and the
    // old card would stay on the canvas with nothing left pointing to it.
    HideFullScreen();
    GameObject* root = Root();
    bool rewarded = kind == AdKind::Rewarded;

    // A dim backdrop that takes every press, so nothing behind the ad reacts.
    GameObject* card = Node(rewarded ? "TestRewardedAd" : "TestInterstitialAd", root);
    Stretch(card);
    Panel(card, Color(0.04f, 0.06f, 0.10f, 0.94f), 0, true);
    _card = engine::Ref<GameObject>(card);
    // The backdrop has to fill the whole canvas while the controls stay inside the safe area, so
    // the card sits on the root with a safe node of its own instead of using _safe.
    GameObject* safe = Node("Safe", card);
    Stretch(safe);
    safe->AddComponent<engine::SafeArea>();

    TestTag(safe, {0, 1}, {40, -48}, 1.0f);
    engine::Button* close = RoundButton(safe, "CloseButton", "X", Color::Hex(0x5b6270), {1, 1}, {-40, -40}, {130, 130}, 64);
    // onClose is read at the press, not now, so the owner may set or change it while the card is
    // up.
    close->onClick().AddListener([this] {
        if (onClose) onClose();
    });

    GameObject* panel = Node("Panel", safe);
    Place(panel, {0.5f, 0.5f}, {0, -20}, {920, 1240});
    Panel(panel, Color::Hex(0xf7f4ea), 48);

    Label(panel, "Title", rewarded ? "Rewarded video" : "Interstitial", 88, INK, {0.5f, 1}, {0, -60}, {820, 110});
    Label(panel, "Subtitle", "A test ad from the ad simulator", 44, Color::Hex(0x5b6270), {0.5f, 1}, {0, -170}, {820, 60});

    // The "creative": a coloured field with the countdown (rewarded) or the game's name.
    GameObject* art = Node("Creative", panel);
    Place(art, {0.5f, 1}, {0, -260}, {820, 540});
    Panel(art, rewarded ? Color::Hex(0x3a7bd5) : Color::Hex(0x4cb963), 32);
    // The rewarded text starts empty and is filled by the first UpdateVideo call.
    Text* big = Label(art, "Big", rewarded ? "" : "HAYFIELD", rewarded ? 260 : 130, Color::white(), {0.5f, 0.5f},
                      {0, 20}, {760, 340});
    big->SetStyle(Text::TitleStyle(rewarded ? Color::Hex(0x1c3f73) : Color::Hex(0x1f6b2a)));
    // An empty reference is how UpdateVideo knows to leave this part alone; interstitials have no
    // countdown.
    _countdown = rewarded ? engine::Ref<Text>(big) : engine::Ref<Text>();
    Text* caption = Label(art, "Caption", rewarded ? "video plays" : "test creative", 40, Color(1, 1, 1, 0.85f),
                          {0.5f, 0}, {0, 30}, {760, 60});
    _caption = rewarded ? engine::Ref<Text>(caption) : engine::Ref<Text>();

    if (rewarded) {
        GameObject* track = Node("ProgressTrack", panel);
        Place(track, {0.5f, 1}, {0, -830}, {820, 36});
        Panel(track, Color::Hex(0xd9d4c4), 18);
        GameObject* fill = Node("ProgressFill", track);
        auto* rt = fill->GetComponent<RectTransform>();
        // The fill starts with zero width at the track's left edge. UpdateVideo widens it by
        // moving the right anchor, and zero offsets keep its edges exactly on the anchors.
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0, 1});
        rt->SetOffsets({0, 0}, {0, 0});
        _progress = engine::Ref<Image>(Panel(fill, Color::Hex(0xf2a541), 18));
    } else {
        _progress = {};
    }
    // Kept for both kinds, so UpdateVideo must run only for a rewarded card: it would replace the
    // interstitial text with reward wording.
    _status = engine::Ref<Text>(Label(panel, "Status", rewarded ? "" : "Close the ad to go back to the game", 46, INK,
                                      {0.5f, 1}, {0, -890}, {820, 70}));
    // The flags are written once, so a change of consent or age setting shows only on the next
    // card.
    Label(panel, "Flags",
          fmt::format("consent: {}   age-restricted: {}", consent ? "given" : "not given", ageRestricted ? "yes" : "no"), 34,
          Color::Hex(0x7a808c), {0.5f, 1}, {0, -970}, {820, 50});
    engine::Button* cta = RoundButton(panel, "LearnMoreButton", "LEARN MORE", Color::Hex(0x4cb963), {0.5f, 0}, {0, 50},
                                      {520, 130}, 54);
    cta->onClick().AddListener([this] {
        if (onClick) onClick();
    });
}

// Each part is updated only if its reference is set, so a call with no card up changes nothing.
void AdPresenter::UpdateVideo(float secondsLeft, float played) {
    // Whole seconds left, without the clock's rounding turning 3.0001 into 4.
    int whole = static_cast<int>(std::ceil(secondsLeft - 1e-3f));
    if (_caption) _caption->SetText(secondsLeft > 0 ? "video plays" : "video ended");
    if (_countdown) {
        // At 0.0005 s left the rounding above gives 0 although the video still runs, so the
        // display holds at 1 until the time really reaches 0.
        _countdown->SetText(secondsLeft > 0 ? fmt::format("{}", std::max(whole, 1)) : "✓");
        // Each new second pops in and settles, so the card reads as playing.
        float beat = secondsLeft > 0 ? secondsLeft - std::floor(secondsLeft) : 0.0f;
        // The beat is the fraction of the current second still left, so the scale jumps up as a
        // second starts and eases back: 1.097 at 2.9 s, 1.03 at 2.5 s and 1 at 2.0 s.
        float pop = 1.0f + 0.12f * beat * beat;
        _countdown->transform()->SetLocalScale({pop, pop, 1});
    }
    if (_status)
        _status->SetText(secondsLeft > 0 ? fmt::format("Reward in {} s - closing now gives none", std::max(whole, 1))
                                         : "Reward granted - close the ad");
    if (_progress) {
        auto* rt = _progress->rectTransform();
        // The share played is the right anchor, so 0.25 fills 205 of the track's 820 units. The
        // clamp keeps the bar within the track.
        rt->SetAnchorMax({std::clamp(played, 0.0f, 1.0f), 1});
        rt->SetOffsets({0, 0}, {0, 0});
    }
}

// The references are emptied along with the card, so a late UpdateVideo cannot write to a card
// that is going away.
void AdPresenter::HideFullScreen() {
    if (_card) engine::Object::Destroy(_card.get());
    _card = {};
    _countdown = {};
    _caption = {};
    _status = {};
    _progress = {};
}

// Always removes the view's old object first, so showing a visible view again redraws it at the
// new position instead of adding a second one.
void AdPresenter::SetView(AdKind kind, const std::string& adUnitId, AdViewPosition position, bool visible) {
    // The kind is part of the key, so one unit id can have a banner and a rectangle at the same
    // time.
    std::string key = std::string(KindName(kind)) + "/" + adUnitId;
    auto it = _views.find(key);
    if (it != _views.end()) {
        if (it->second) engine::Object::Destroy(it->second.get());
        _views.erase(it);
    }
    // Returning before Root means that hiding a view never creates the canvas.
    if (!visible) return;
    GameObject* root = Root();
    GameObject* safe = _safe ? _safe.get() : root;
    // Every kind other than Banner is drawn as a rectangle. Divided by three, the sizes below give
    // the 320 x 50 and 300 x 250 that the labels show.
    bool banner = kind == AdKind::Banner;
    // Sizes in density-independent units times three, the reference canvas's density.
    Vector2 size = banner ? Vector2{960, 150} : Vector2{900, 750};
    Vector2 anchor = AnchorOf(position);
    GameObject* view = Node(banner ? "TestBanner" : "TestRectangle", safe);
    Place(view, anchor, {0, 0}, size);
    Panel(view, banner ? NAVY : Color::Hex(0xf7f4ea), banner ? 0 : 24, true);
    if (banner) {
        TestTag(view, {0, 0.5f}, {20, 0}, 0.9f);
        Label(view, "Text", "Test banner  320 x 50", 52, Color::white(), {1, 0.5f}, {-30, 0}, {650, 100});
    } else {
        TestTag(view, {0, 1}, {24, -24}, 1.0f);
        GameObject* art = Node("Creative", view);
        Place(art, {0.5f, 0.5f}, {0, -20}, {820, 520});
        Panel(art, Color::Hex(0x3a7bd5), 24);
        Label(art, "Size", "300 x 250", 150, Color::white(), {0.5f, 0.5f}, {0, 40}, {760, 200})
            ->SetStyle(Text::TitleStyle(Color::Hex(0x1c3f73)));
        Label(art, "Caption", "medium rectangle test ad", 46, Color(1, 1, 1, 0.9f), {0.5f, 0.5f}, {0, -120}, {760, 70});
    }
    // The whole view is the button: only its own panel takes raycasts, and the tag, art and labels
    // let presses through to it.
    auto* button = view->AddComponent<engine::Button>();
    // The unit id is captured by value, because the caller's string may be gone when the press
    // comes.
    button->onClick().AddListener([this, kind, adUnitId] {
        if (onViewClick) onViewClick(kind, adUnitId);
    });
    _views[key] = engine::Ref<GameObject>(view);
}

}  // namespace sdk::ads::detail
