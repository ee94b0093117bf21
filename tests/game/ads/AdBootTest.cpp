/*
 * Runs the ad and analytics boot objects against a simulated ad network, in a runtime stepped by
 * hand, and checks what they load, show and report. Tests create the boot objects, step simulated
 * seconds until the network has answered, then run developer actions by name and look for the
 * outcome in the action reports, the event trace or the view state. The rendering tests do the
 * same with an offscreen GL context and count pixels of known colours, so the context must exist
 * before the runtime and outlive it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/platform/GLContext.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Screenshot.h"
#include "game/ads/AdBoot.h"
#include "game/analytics/AnalyticsBoot.h"
#include "game/framework/DevActions.h"
#include "AdsFixture.h"

using namespace hayfield;
using adstest::AdKind;
using adstest::Mediation;

namespace {

// Matches any part of a report, so a shorter text such as "Ads/Interstitial: success" also finds
// the longer "success (closed)". A check that it is absent therefore rules out every ending.
bool HasReport(const std::string& text) {
    for (const auto& r : engine::Runtime::Get().Service<DevActions>().reports())
        if (r.find(text) != std::string::npos) return true;
    return false;
}

// The boot objects of the shipped scene, in a developer-mode runtime.
class AdBootTest : public ::testing::Test {
protected:
    void SetUp() override { Start(false); }
    void Start(bool render) {
        // The old runtime goes first. Assigning over it would construct the new one while the old
        // was still alive.
        runtime.reset();
        auto o = hftest::HeadlessOptions();
        o.developerMode = true;
        o.render = render;
        runtime = std::make_unique<engine::Runtime>(o);
        // Set before any boot object exists, so initialisation and the first loads already run
        // under these network settings.
        Mediation::Configure(adstest::SteadyNetwork());
    }
    void Boot() {
        engine::GameObject::Create("AdBoot")->AddComponent<AdBoot>();
        engine::GameObject::Create("AnalyticsBoot")->AddComponent<AnalyticsBoot>();
    }
    bool Run(const std::string& action) { return engine::Runtime::Get().Service<DevActions>().Run(action); }
    void Seconds(float s) { runtime->StepSeconds(s); }
    std::unique_ptr<engine::Runtime> runtime;
};

TEST_F(AdBootTest, BootLoadsTheVideoAndBottomBannerOnceAfterInitialisation) {
    engine::Trace::Capture trace;
    Boot();
    Seconds(0.3f);
    EXPECT_EQ(trace.Count("AdLoad"), 0) << "nothing loads before the SDK is initialised";
    // The counts of one below are taken after this second boot object has had three seconds to
    // repeat the work.
    engine::GameObject::Create("AdBoot2")->AddComponent<AdBoot>();  // a copy brought by a reload
    Seconds(3);
    EXPECT_EQ(trace.Count("AdInitialize"), 1);
    EXPECT_EQ(trace.Count("AdViewCreate"), 1);
    int rewardedLoads = 0;
    for (const auto& e : trace.events()) {
        // Loads are told apart by kind, since other ads may load as well. The empty defaults let
        // events without these fields pass by instead of throwing.
        if (e.value("event", "") == "AdLoad" && e.value("kind", "") == "rewarded") ++rewardedLoads;
        if (e.value("event", "") == "AdViewCreate") {
            EXPECT_EQ(e.value("kind", ""), "banner");
            EXPECT_EQ(e.value("position", ""), "bottom-centre");
        }
    }
    EXPECT_EQ(rewardedLoads, 1);
    ASSERT_NE(AdBoot::Current(), nullptr);
    EXPECT_TRUE(AdBoot::Current()->IsMaxInitialized);
    EXPECT_NE(AnalyticsBoot::Current(), nullptr);
}

TEST_F(AdBootTest, DeveloperActionsShowAdsAndReportTheirOutcomeLater) {
    Boot();
    Seconds(2);
    // Started after the boot has settled, so the counts at the end cover only what the actions
    // cause.
    engine::Trace::Capture trace;
    ASSERT_TRUE(Run("Ads/Interstitial"));
    // The action returns at once; its outcome is reported only after the ad has been closed, in
    // simulated time.
    EXPECT_FALSE(HasReport("Ads/Interstitial: success"));
    Seconds(1.5f);
    EXPECT_TRUE(HasReport("Ads/Interstitial: success (closed)"));
    Seconds(1.5f);  // the next interstitial loads

    ASSERT_TRUE(Run("Ads/Rewarded video"));
    Seconds(6.5f);
    EXPECT_TRUE(HasReport("Ads/Rewarded video: success (reward granted)"));

    ASSERT_TRUE(Run("Ads/Show banner"));
    EXPECT_TRUE(Mediation::IsViewVisible(AdKind::Banner, GlobalMax::BANNER_ID()));
    ASSERT_TRUE(Run("Ads/Hide banner"));
    EXPECT_FALSE(Mediation::IsViewVisible(AdKind::Banner, GlobalMax::BANNER_ID()));
    ASSERT_TRUE(Run("Ads/Show rectangle"));
    Seconds(1.1f);
    EXPECT_TRUE(Mediation::IsViewVisible(AdKind::Rectangle, GlobalMax::RECTANGLE_ID()));
    ASSERT_TRUE(Run("Ads/Hide rectangle"));
    EXPECT_FALSE(Mediation::IsViewVisible(AdKind::Rectangle, GlobalMax::RECTANGLE_ID()));

    ASSERT_TRUE(Run("Analytics/Send Clear event"));
    ASSERT_TRUE(Run("Analytics/Read remote value"));
    Seconds(0.1f);
    EXPECT_TRUE(HasReport("Analytics/Read remote value: interstitialRate = 1.0"));
    bool sent = false;
    for (const auto& e : trace.events())
        if (e.value("event", "") == "AnalyticsDesignEvent" && e.value("id", "") == "Clear:0001") sent = true;
    EXPECT_TRUE(sent);
    EXPECT_EQ(trace.Count("AdServiceReport"), 2);
}

TEST_F(AdBootTest, ActionsLeaveWithTheirOwner) {
    Boot();
    Seconds(0.1f);
    auto& dev = engine::Runtime::Get().Service<DevActions>();
    // Eight is the number of actions the test above runs by name, six for ads and two for
    // analytics.
    EXPECT_GE(dev.actions().size(), 8u);
    engine::Object::Destroy(AdBoot::I()->gameObject());
    engine::Object::Destroy(AnalyticsBoot::I()->gameObject());
    Seconds(0.1f);
    EXPECT_TRUE(dev.actions().empty());
}

// What the viewer sees: the test cards drawn by the engine's UI. Set HF_AD_SCREENSHOTS to a folder
// to keep the images.
class AdCardsRenderTest : public AdBootTest {
protected:
    void SetUp() override {
        std::string error;
        // A skip here returns before the runtime is started and the test body is not run. TearDown
        // still is, and resetting the empty pointers there does nothing.
        context = engine::CreateOffscreenContext(540, 960, &error);
        if (!context) GTEST_SKIP() << "no offscreen GL context: " << error;
        Start(true);
        auto* cam = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
        cam->SetClearFlags(engine::CameraClearFlags::SolidColor);
        cam->SetBackgroundColor(SKY);
    }
    void TearDown() override {
        // The runtime must go while its GL context still exists. Left to the destructors the order
        // would be reversed, because the context belongs to the derived class and is destroyed
        // before the base's runtime.
        runtime.reset();
        context.reset();
    }
    engine::PixelImage Shot(const char* name) {
        engine::PixelImage img = engine::Graphics::ReadPixels(nullptr);
        if (const char* dir = std::getenv("HF_AD_SCREENSHOTS")) engine::Screenshot::WritePng(img, std::string(dir) + "/" + name);
        return img;
    }
    // Counts over x0 to x1 - 1 and y0 to y1 - 1, with row 0 at the bottom of the screen: rows 860
    // to 959 are the top hundred.
    static int Count(const engine::PixelImage& img, int x0, int y0, int x1, int y1, bool (*match)(engine::Color)) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += match(img.GetPixel(x, y)) ? 1 : 0;
        return n;
    }
    static constexpr engine::Color SKY = engine::Color::Hex(0x7cc7f0);
    std::unique_ptr<engine::GLContext> context;
};

bool TagYellow(engine::Color c) { return c.r > 0.9f && c.g > 0.7f && c.g < 0.9f && c.b < 0.4f; }
bool Dark(engine::Color c) { return c.r < 0.12f && c.g < 0.12f && c.b < 0.15f; }
// Compares red and blue with the background's 0x7c and 0xf0, within about 8 levels of 255; green
// is not looked at.
bool Sky(engine::Color c) { return std::abs(c.r - 0x7c / 255.0f) < 0.03f && std::abs(c.b - 0xf0 / 255.0f) < 0.03f; }
bool RectangleBlue(engine::Color c) { return c.r < 0.35f && c.g > 0.4f && c.g < 0.6f && c.b > 0.75f; }
bool Navy(engine::Color c) { return std::abs(c.r - 0x23 / 255.0f) < 0.05f && std::abs(c.b - 0x5d / 255.0f) < 0.05f; }

TEST_F(AdCardsRenderTest, TestCardsCoverTheScreenAndViewsSitAtTheirPlace) {
    Boot();
    Seconds(2);
    ASSERT_TRUE(Run("Ads/Interstitial"));
    Seconds(0.2f);
    engine::PixelImage inter = Shot("ad_interstitial.png");
    // 27000 of the strip's 32400 pixels.
    EXPECT_GT(Count(inter, 0, 0, 540, 60, Dark), 540 * 50) << "the backdrop covers the game";
    EXPECT_GT(Count(inter, 0, 860, 200, 960, TagYellow), 400) << "the TEST AD tag at the top left";
    Seconds(1.5f);  // closed by the headless viewer
    EXPECT_GT(Count(Shot("ad_closed.png"), 0, 0, 540, 60, Sky), 540 * 55);

    Seconds(1.5f);
    ASSERT_TRUE(Run("Ads/Rewarded video"));
    Seconds(2.0f);
    // Two seconds into a five-second video. The five seconds stepped afterwards run out the rest
    // and let it close before the banner is shown.
    EXPECT_NEAR(Mediation::RewardedSecondsLeft(), 3.0f, 0.05f);
    engine::PixelImage video = Shot("ad_rewarded.png");
    EXPECT_GT(Count(video, 0, 860, 200, 960, TagYellow), 400);
    Seconds(5);

    ASSERT_TRUE(Run("Ads/Show banner"));
    Seconds(0.1f);
    engine::PixelImage banner = Shot("ad_banner.png");
    EXPECT_GT(Count(banner, 60, 0, 480, 70, Navy), 420 * 40) << "the banner strip along the bottom";
    // The region is 860 rows high, so up to ten rows' worth of pixels may differ.
    EXPECT_GT(Count(banner, 0, 100, 540, 960, Sky), 540 * 850) << "the rest shows the game";

    ASSERT_TRUE(Run("Ads/Hide banner"));
    ASSERT_TRUE(Run("Ads/Show rectangle"));
    Seconds(1.2f);
    engine::PixelImage rect = Shot("ad_rectangle.png");
    EXPECT_GT(Count(rect, 0, 0, 540, 400, RectangleBlue), 300 * 200) << "the 300 x 250 creative at the bottom";
    EXPECT_GT(Count(rect, 0, 420, 540, 960, Sky), 540 * 520) << "the upper part shows the game";
}

TEST_F(AdCardsRenderTest, ARectangleSitsAtEachOfTheNinePositions) {
    // No boot objects here: the test initialises the network itself, so no other view is on the
    // screen to add blue pixels.
    Mediation::SetSdkKey(GlobalMax::SDK_KEY());
    Mediation::Initialize();
    Seconds(0.6f);
    using P = sdk::ads::AdViewPosition;
    struct Case {
        P position;
        float x, y;  // where the rectangle's creative should centre, 0..1 of the screen from the bottom left
    } cases[] = {
        {P::TopLeft, 0.42f, 0.80f},    {P::TopCenter, 0.5f, 0.80f},    {P::TopRight, 0.58f, 0.80f},
        {P::CenterLeft, 0.42f, 0.49f}, {P::Centered, 0.5f, 0.49f},     {P::CenterRight, 0.58f, 0.49f},
        {P::BottomLeft, 0.42f, 0.18f}, {P::BottomCenter, 0.5f, 0.18f}, {P::BottomRight, 0.58f, 0.18f},
    };
    const std::string id = GlobalMax::RECTANGLE_ID();
    for (const Case& c : cases) {
        Mediation::CreateView(AdKind::Rectangle, id, c.position);
        Mediation::ShowView(AdKind::Rectangle, id);
        Seconds(1.1f);
        engine::PixelImage img = Shot((std::string("ad_rect_") + sdk::ads::PositionName(c.position) + ".png").c_str());
        // The mean position of the blue pixels gives the rectangle's centre. A view still showing
        // from the round before would pull it off.
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (RectangleBlue(img.GetPixel(x, y))) {
                    sx += x;
                    sy += y;
                    ++n;
                }
        // Also keeps the divisions below from dividing by zero.
        ASSERT_GT(n, 20000) << sdk::ads::PositionName(c.position);
        // Neighbouring columns are 0.08 apart, so a tolerance of 0.04 (about 22 pixels of 540)
        // still tells them from each other.
        EXPECT_NEAR(sx / n / img.width, c.x, 0.04) << sdk::ads::PositionName(c.position);
        EXPECT_NEAR(sy / n / img.height, c.y, 0.04) << sdk::ads::PositionName(c.position);
    }
}

}  // namespace
