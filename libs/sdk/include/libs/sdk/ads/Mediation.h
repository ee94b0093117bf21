#pragma once
// Ad-mediation SDK simulator: initialise with an app key, consent and age flags, full-screen ads
// (interstitial, rewarded) with load / ready / show, and ad views (banners, 300 x 250 rectangles)
// at nine screen positions. Events are app-wide per kind and arrive on the main thread through
// the frame loop, never inside the call that caused them.
//
// Behaviour (fill rate, load time, display failures, rewarded length, which unit ids exist) comes
// from the "adSimulator" section of the app configuration and draws from its own generator seeded
// by --seed, so a headless run repeats. With rendering on it draws clearly marked test ads; headless
// a simulated viewer closes them. Every call and event goes to --trace and to ads.log in the data
// folder, with the key and unit ids masked.
#include <nlohmann/json_fwd.hpp>

#include <map>
#include <optional>
#include <string>

#include "libs/rx/Observer.h"
#include "libs/rx/Subject.h"

namespace sdk::ads {

enum class AdKind { Interstitial, Rewarded, Banner, Rectangle };
const char* KindName(AdKind kind);

enum class AdViewPosition { TopLeft, TopCenter, TopRight, Centered, CenterLeft, CenterRight, BottomLeft, BottomCenter, BottomRight };
const char* PositionName(AdViewPosition position);

struct SdkConfiguration {
    std::string countryCode = "ZZ";
    bool testMode = true;
};

// Error codes the simulator reports.
enum class AdErrorCode { NoFill = 204, NotInitialized = -5, UnknownUnit = -22, NotReady = -24, DisplayFailed = -4205, AlreadyShowing = -23 };

struct AdError {
    AdErrorCode code;
    std::string message;
};
struct Reward {
    std::string label;
    int amount = 0;
};

// Event arguments: the unit id the event is about (events are not filtered by it).
struct AdEvent {
    std::string adUnitId;
};
struct AdErrorEvent {
    std::string adUnitId;
    AdError error;
};
struct RewardEvent {
    std::string adUnitId;
    Reward reward;
};

// The app-wide events of one full-screen kind.
struct FullScreenEvents {
    rx::Subject<AdEvent> loaded;
    rx::Subject<AdErrorEvent> loadFailed;
    rx::Subject<AdErrorEvent> displayFailed;
    rx::Subject<AdEvent> displayed;
    rx::Subject<AdEvent> clicked;
    rx::Subject<AdEvent> hidden;
    rx::Subject<RewardEvent> rewardReceived;  // rewarded ads only
};

// The app-wide events of one ad-view kind.
struct AdViewEvents {
    rx::Subject<AdEvent> loaded;
    rx::Subject<AdErrorEvent> loadFailed;
    rx::Subject<AdEvent> clicked;
};

// How the simulated ad network behaves; defaults for a missing setting.
struct SimulatorSettings {
    float initDelay = 0.5f;            // seconds from Initialize to the initialised event
    float fillRate = 1.0f;             // share of loads that get an ad
    float loadTimeMin = 0.6f, loadTimeMax = 1.2f;  // seconds a load takes (uniform)
    float displayFailureRate = 0.0f;   // share of shows that fail to display
    float rewardedLength = 5.0f;       // seconds of a rewarded video
    // Headless viewer: closes an interstitial this long after it shows, a rewarded video this long
    // after its end; `viewerSkipsAfter` (when set) closes a rewarded video that early instead.
    float viewerCloseAfter = 1.0f;
    std::optional<float> viewerSkipsAfter;
    Reward reward{"Reward", 1};
    std::map<std::string, AdKind> units;  // the unit ids the network knows, by kind
};

class Mediation {
public:
    // --- the SDK surface ---
    static void SetSdkKey(const std::string& key);
    // Starts the SDK; `initialized` follows after initDelay (never with a malformed key).
    static void Initialize();
    static bool IsInitialized();
    static rx::Subject<SdkConfiguration>& initialized();
    static void SetHasUserConsent(bool consent);
    static void SetIsAgeRestrictedUser(bool restricted);
    static bool HasUserConsent();
    static bool IsAgeRestrictedUser();

    // Full-screen ads (kind Interstitial or Rewarded).
    static void Load(AdKind kind, const std::string& adUnitId);
    static bool IsReady(AdKind kind, const std::string& adUnitId);
    static void Show(AdKind kind, const std::string& adUnitId);
    static FullScreenEvents& Events(AdKind kind);

    // Ad views (kind Banner or Rectangle): created hidden; a created view loads by itself.
    static void CreateView(AdKind kind, const std::string& adUnitId, AdViewPosition position);
    static void ShowView(AdKind kind, const std::string& adUnitId);
    static void HideView(AdKind kind, const std::string& adUnitId);
    static void DestroyView(AdKind kind, const std::string& adUnitId);
    static AdViewEvents& ViewEvents(AdKind kind);

    // --- the simulator's own controls (developer tools and tests) ---
    // Replaces the settings read from the app configuration.
    static void Configure(const SimulatorSettings& settings);
    static const SimulatorSettings& settings();
    // Settings from a JSON object; problems are added to `problems` ("field: what"), defaults kept.
    static SimulatorSettings ParseSettings(const nlohmann::json& section, std::string& problems);
    // The viewer's presses on the full-screen ad on screen: close it, or press its call to action.
    static bool CloseShownAd();
    static bool ClickShownAd();
    // What is on screen: the full-screen kind (if any) and the seconds its video has left.
    static std::optional<AdKind> ShownKind();
    static float RewardedSecondsLeft();
    static bool IsViewVisible(AdKind kind, const std::string& adUnitId);
    // A key is 86 letters, digits, '-' and '_'.
    static bool IsValidSdkKey(const std::string& key);
    static constexpr const char* LOG_FILE = "ads.log";
};

}  // namespace sdk::ads
