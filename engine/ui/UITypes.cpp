// Scene fields of the UI components, so scenes and templates can build a UI by name.
#include "engine/core/Resources.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
// One member of a style struct as its own scene field.
template <class T, class Style, class V>
void StyleField(TypeBuilder<T>& b, const char* name, V Style::*member) {
    // Both lambdas capture the member pointer by value, so they stay valid after StyleField
    // returns. V is deduced from the member, which gives the property the member's own type with
    // nothing to spell out at the call.
    b.Property(name, [member](const T& t) { return t.style().*member; }, [member](T& t, V v) {
        // Copies the whole style, changes one member and hands it back through SetStyle, so the
        // other members keep their values. With cornerRadius 8 and borderWidth 2, writing
        // borderWidth 4 leaves 8 and 4.
        Style s = t.style();
        s.*member = v;
        t.SetStyle(s);
    });
}

// The lambda runs while namespace-scope variables are initialised; the bool exists only to give
// that call something to initialise.
const bool g_enums = [] {
    // Each string is paired with its value by hand, so a new enumerator needs its own entry here.
    // Renaming a string changes the name that data has to use, while renaming only the enumerator
    // does not.
    RegisterEnum<UIScaleMode>({{"ConstantPixelSize", UIScaleMode::ConstantPixelSize},
                               {"ScaleWithScreenSize", UIScaleMode::ScaleWithScreenSize}});
    RegisterEnum<ScreenMatchMode>({{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                                   {"Expand", ScreenMatchMode::Expand},
                                   {"Shrink", ScreenMatchMode::Shrink}});
    RegisterEnum<TextAnchor>({{"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
                              {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
                              {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
                              {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
                              {"LowerRight", TextAnchor::LowerRight}});
    return true;
}();
}  // namespace

// Offsets have no field of their own: a rectangle that code would place with SetOffsets is
// described in a scene by its anchors, anchoredPosition and sizeDelta.
void RectTransform::Reflect(TypeBuilder<RectTransform>& b) {
    b.Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot)
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta);
}

// SetSortingOrder clamps to the range declared in Canvas, so a scene value of 40000 is stored as
// 32767. The canvas's own scaleFactor is not a field; scenes set a scale through CanvasScaler.
void Canvas::Reflect(TypeBuilder<Canvas>& b) {
    b.Property("sortingOrder", &Canvas::sortingOrder, &Canvas::SetSortingOrder);
}

// Each of these setters assigns one private member and nothing else, so the order in which the
// fields are applied does not matter. A field left out keeps its default: ScaleWithScreenSize, a
// 1080 x 1920 reference and a match of 0, which fits the width. The scaleFactor field is meant for
// ConstantPixelSize.
void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& b) {
    b.Property("uiScaleMode", &CanvasScaler::uiScaleMode, &CanvasScaler::SetUiScaleMode)
        .Property("referenceResolution", &CanvasScaler::referenceResolution, &CanvasScaler::SetReferenceResolution)
        .Property("screenMatchMode", &CanvasScaler::screenMatchMode, &CanvasScaler::SetScreenMatchMode)
        .Property("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight, &CanvasScaler::SetMatchWidthOrHeight)
        .Property("scaleFactor", &CanvasScaler::scaleFactor, &CanvasScaler::SetScaleFactor);
}

// The UI system reads these values through the getters each time it builds the tree, so a change
// shows in the next build without any notification.
void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& b) {
    b.Property("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha)
        .Property("interactable", &CanvasGroup::interactable, &CanvasGroup::SetInteractable)
        .Property("blocksRaycasts", &CanvasGroup::blocksRaycasts, &CanvasGroup::SetBlocksRaycasts)
        .Property("ignoreParentGroups", &CanvasGroup::ignoreParentGroups, &CanvasGroup::SetIgnoreParentGroups);
}

void SafeArea::Reflect(TypeBuilder<SafeArea>& b) {
    b.Property("extraTop", &SafeArea::extraTop, &SafeArea::SetExtraTop)
        .Property("extraBottom", &SafeArea::extraBottom, &SafeArea::SetExtraBottom);
}

// The first four fields have setters of their own on Image; the rest live in ImageStyle and go
// through StyleField.
void Image::Reflect(TypeBuilder<Image>& b) {
    b.Property("color", &Image::color, &Image::SetColor)
        .Property("sprite", &Image::sprite, &Image::SetSprite)
        .Property("raycastTarget", &Image::raycastTarget, &Image::SetRaycastTarget)
        .Property("preserveAspect", &Image::preserveAspect, &Image::SetPreserveAspect);
    // Every style write starts from the component's current style, so these fields can be applied
    // in any order without undoing each other. The price is one SetStyle call per field, up to
    // nine for an image that sets them all.
    StyleField(b, "cornerRadius", &ImageStyle::cornerRadius);
    StyleField(b, "gradient", &ImageStyle::gradient);
    StyleField(b, "borderWidth", &ImageStyle::borderWidth);
    StyleField(b, "borderColor", &ImageStyle::borderColor);
    StyleField(b, "shine", &ImageStyle::shine);
    StyleField(b, "bevel", &ImageStyle::bevel);
    StyleField(b, "shadowColor", &ImageStyle::shadowColor);
    StyleField(b, "shadowOffset", &ImageStyle::shadowOffset);
    StyleField(b, "shadowSoftness", &ImageStyle::shadowSoftness);
}

// SetBestFit can also take a minimum font size, as CreateButton passes, so a lambda pins the call
// that takes only the flag. The minimum itself is not a scene field.
void Text::Reflect(TypeBuilder<Text>& b) {
    b.Property("text", &Text::text, &Text::SetText)
        .Property("color", &Text::color, &Text::SetColor)
        .Property("raycastTarget", &Text::raycastTarget, &Text::SetRaycastTarget)
        .Property("fontSize", &Text::fontSize, &Text::SetFontSize)
        .Property("alignment", &Text::alignment, &Text::SetAlignment)
        .Property("lineSpacing", &Text::lineSpacing, &Text::SetLineSpacing)
        .Property("wrap", &Text::wrap, &Text::SetWrap)
        .Property("bestFit", &Text::bestFit, [](Text& t, bool on) { t.SetBestFit(on); })
        .Property("richText", &Text::richText, &Text::SetRichText)
        .Property("font", &Text::font, &Text::SetFont);
    // Three of these names also appear on Image. They do not clash, because each component type
    // fills its own TypeBuilder.
    StyleField(b, "outlineWidth", &TextStyle::outlineWidth);
    StyleField(b, "outlineColor", &TextStyle::outlineColor);
    StyleField(b, "shadowColor", &TextStyle::shadowColor);
    StyleField(b, "shadowOffset", &TextStyle::shadowOffset);
    StyleField(b, "shadowSoftness", &TextStyle::shadowSoftness);
}

// Only the button's own flag is stored; IsInteractable also takes the canvas groups above into
// account. Colours, target graphic and onClick are not fields, so a button built from a scene
// starts with the default ButtonColors until code changes them.
void Button::Reflect(TypeBuilder<Button>& b) {
    b.Property("interactable", &Button::interactable, &Button::SetInteractable);
}

}  // namespace engine

// These lines stand outside the namespace, hence the qualified names. GraphicRaycaster is
// registered too, although this file gives it no fields.
HF_REGISTER_COMPONENT(engine::RectTransform)
HF_REGISTER_COMPONENT(engine::Canvas)
HF_REGISTER_COMPONENT(engine::CanvasScaler)
HF_REGISTER_COMPONENT(engine::CanvasGroup)
HF_REGISTER_COMPONENT(engine::SafeArea)
HF_REGISTER_COMPONENT(engine::GraphicRaycaster)
HF_REGISTER_COMPONENT(engine::Image)
HF_REGISTER_COMPONENT(engine::Text)
HF_REGISTER_COMPONENT(engine::Button)
