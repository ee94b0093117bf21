/*
 * Loads the in-game HUD by itself and checks its layout on several screens and its settings panel.
 * The layout test sets the screen first, loads the HUD and measures each graphic against the safe
 * area. The settings test presses the buttons through their click events, then reloads the HUD to
 * see that the switches were stored.
 */
#include <gtest/gtest.h>

#include "engine/core/FindObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/InGameSceneVM.h"
#include "game/flow/SettingsPanel.h"
#include "game/framework/SettingSwitches.h"
#include "HudFixture.h"

namespace {

using engine::Rect;
using engine::Screen;
using hayfield::SettingsPanel;
using hayfield::SettingSwitch;
using hayfield::SettingSwitches;

// Developer mode: the developer buttons show too, and every element is checked.
class HudScreensTest : public hftest::HudTest {
protected:
    // Looked up afresh on each call, because LoadHud replaces the scene and a kept pointer would
    // belong to the old panel.
    static SettingsPanel* Panel() { return engine::FindObjectOfType<SettingsPanel>(); }
};

TEST_F(HudScreensTest, EveryElementStaysOnScreenAndOutOfTheNotch) {
    struct Case {
        int w, h;
        // The part of the screen free of notches, in pixels as x, y, width and height. {0, 60,
        // 1080, 2160} on a height of 2340 allows y from 60 to 2220, which leaves 60 at one end and
        // 120 at the other.
        Rect safe;
    } cases[] = {
        {1080, 1920, {0, 0, 1080, 1920}},  {1080, 2340, {0, 0, 1080, 2340}}, {1536, 2048, {0, 0, 1536, 2048}},
        {1080, 2340, {0, 60, 1080, 2160}}, {540, 960, {0, 0, 540, 910}},     {1920, 1080, {80, 0, 1760, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " safe " << c.safe.y << "+" << c.safe.height);
        // Size and safe area are set before the load, so the HUD is laid out for them from its
        // first frame.
        Screen::SetSize(c.w, c.h);
        Screen::SetSafeArea(c.safe);
        LoadHud();
        int checked = 0;
        for (engine::Graphic* g : engine::FindObjectsOfType<engine::Graphic>()) {
            engine::Vector3 corners[4];
            g->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
            SCOPED_TRACE(g->gameObject()->name());
            // Corner 0 holds the smallest x and y and corner 2 the largest, so these two are
            // enough. Half a pixel is allowed for rounding.
            EXPECT_GE(corners[0].x, c.safe.x - 0.5f);
            EXPECT_GE(corners[0].y, c.safe.y - 0.5f);
            EXPECT_LE(corners[2].x, c.safe.x + c.safe.width + 0.5f);
            EXPECT_LE(corners[2].y, c.safe.y + c.safe.height + 0.5f);
            ++checked;
        }
        // Keeps the loop from passing on an empty or half-built HUD.
        EXPECT_GE(checked, 9);  // the label, four buttons and their labels or icons
    }
}

TEST_F(HudScreensTest, TheGearOpensTheSwitchesWhichApplyAtOnceAndStay) {
    LoadHud();
    ASSERT_NE(Panel(), nullptr);
    EXPECT_FALSE(Panel()->isOpen());
    Panel()->openButton()->onClick().Invoke();
    EXPECT_TRUE(Panel()->isOpen());
    // Nothing has been stored yet, so all switches must begin as on.
    for (SettingSwitch s : SettingsPanel::SWITCHES) EXPECT_EQ(Panel()->switchState(s)->text(), "ON");

    Panel()->switchButton(SettingSwitch::Sound)->onClick().Invoke();
    Panel()->switchButton(SettingSwitch::Vibration)->onClick().Invoke();
    // Checked in the stored switches and not only on the panel: two presses change their own
    // switches and leave Music alone.
    EXPECT_FALSE(SettingSwitches::IsOn(SettingSwitch::Sound));
    EXPECT_TRUE(SettingSwitches::IsOn(SettingSwitch::Music));
    EXPECT_FALSE(SettingSwitches::IsOn(SettingSwitch::Vibration));
    EXPECT_EQ(Panel()->switchState(SettingSwitch::Sound)->text(), "OFF");
    EXPECT_EQ(Panel()->switchState(SettingSwitch::Music)->text(), "ON");
    Panel()->closeButton()->onClick().Invoke();
    EXPECT_FALSE(Panel()->isOpen());

    LoadHud();  // a new HUD reads the stored switches
    EXPECT_EQ(Panel()->switchState(SettingSwitch::Sound)->text(), "OFF");
    EXPECT_EQ(Panel()->switchState(SettingSwitch::Vibration)->text(), "OFF");
    // Pressed on the new panel, the button must go from the stored OFF back to on.
    Panel()->switchButton(SettingSwitch::Sound)->onClick().Invoke();
    EXPECT_TRUE(SettingSwitches::IsOn(SettingSwitch::Sound));
}

}  // namespace
