/*
 * Simulates an ad SDK: loads succeed or fail by draws from a seeded generator, and ads on screen
 * are timed by the frame loop. The Mediation calls work on one State per runtime, record what
 * happens, and let Later deliver the resulting events. SetSdkKey and Initialize come first, since
 * loads and views are refused until initialisation has finished. A full-screen ad then goes
 * through Load and Show, after which Tick grants the reward and, in headless runs, closes it. A
 * view starts loading in CreateView and appears once it is both loaded and shown.
 */
#include "libs/sdk/ads/Mediation.h"

#include <fmt/format.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "libs/rx/Observables.h"
#include "SdkSupport.h"
#include "ads/detail/AdPresenter.h"

namespace sdk::ads {

namespace {

constexpr const char* SETTINGS_SECTION = "adSimulator";
constexpr uint32_t DEFAULT_SEED = 0x5eed;

// The two flags are never true together: Load starts only when both are false, and its result
// clears `loading` before it sets `ready`. Show clears `ready` again.
struct FullScreenUnit {
    bool loading = false;
    bool ready = false;
};

// On screen only while `shown` and `loaded` are both true; they may turn true in either order.
struct View {
    AdViewPosition position = AdViewPosition::BottomCenter;
    bool shown = false;
    bool loaded = false;
    int generation = 0;  // a recreated or destroyed view ignores its old load
};

// The full-screen ad now up. `elapsed` counts unscaled seconds since Show, and `rewardGranted`
// keeps Tick from granting the reward twice.
struct Showing {
    AdKind kind;
    std::string adUnitId;
    float elapsed = 0;
    bool rewardGranted = false;
};

// Everything the SDK holds, one per runtime.
struct State {
    State();
    ~State();

    SimulatorSettings settings;
    // One generator serves load times, fills and display failures, so an added or removed draw
    // shifts every result after it.
    std::mt19937 rng;
    std::string key;
    bool initStarted = false, initialized = false;
    bool consent = false, ageRestricted = false;
    rx::Subject<SdkConfiguration> initializedEvent;
    FullScreenEvents interstitialEvents, rewardedEvents;
    AdViewEvents bannerEvents, rectangleEvents;
    std::map<std::string, FullScreenUnit> interstitials, rewarded;
    std::map<std::string, View> banners, rectangles;
    // A single slot for interstitial and rewarded ads, so an ad of one kind blocks the other too.
    std::optional<Showing> showing;
    std::unique_ptr<detail::AdPresenter> presenter;
    int hook = 0;
    // Counts up across all views, so a view recreated under the same id gets a number that no
    // pending load carries.
    int nextGeneration = 1;

    float Draw() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng); }
    // Uniform between the two limits: with 1 and 3, a draw of 0.25 gives 1.5 s. Configure can set
    // a maximum below the minimum, which then counts as equal to it. The draw is spent even when
    // the limits are equal.
    float LoadTime() {
        return settings.loadTimeMin + Draw() * std::max(0.0f, settings.loadTimeMax - settings.loadTimeMin);
    }
    // Only Rewarded is told apart here and in Events, so the full-screen calls need a full-screen
    // kind; Views and ViewEvents single out Rectangle in the same way.
    std::map<std::string, FullScreenUnit>& Units(AdKind k) { return k == AdKind::Rewarded ? rewarded : interstitials; }
    std::map<std::string, View>& Views(AdKind k) { return k == AdKind::Rectangle ? rectangles : banners; }
    FullScreenEvents& Events(AdKind k) { return k == AdKind::Rewarded ? rewardedEvents : interstitialEvents; }
    AdViewEvents& ViewEvents(AdKind k) { return k == AdKind::Rectangle ? rectangleEvents : bannerEvents; }
    detail::AdPresenter* Presenter();
    void Tick();
    void Close();
};

State& S() { return engine::Runtime::Get().Service<State>(); }

// Events reach the game on a later frame through the frame loop, as a real SDK's callbacks do.
// The simulator keeps its own (unscaled) clock: a paused game does not pause an ad.
void Later(float seconds, std::function<void()> fn) {
    // The subscription's Disposable is not kept, so a queued call cannot be cancelled from here.
    // What `fn` depends on may have changed by the time it runs, and it has to check that itself.
    rx::Timer(seconds, true).Subscribe([fn = std::move(fn)](const long&) { fn(); });
}

// Writes the same happening to the trace and to the data log. Nothing is masked at this point, so
// callers pass ids and keys through Masked first.
void Record(const std::string& event, nlohmann::json fields, const std::string& line) {
    engine::Trace::Event(event, std::move(fields));
    AppendDataLog(Mediation::LOG_FILE, line);
}

// MaskSecret turns an empty id into empty text, which would leave a gap in the log line; the word
// makes the mistake visible.
std::string Masked(const std::string& id) { return id.empty() ? "(empty)" : MaskSecret(id); }

// A call or event about one ad unit: "<kind> <masked id> <what>", with `extra` trace fields.
void RecordUnit(const std::string& event, AdKind kind, const std::string& id, const std::string& what,
                const nlohmann::json& extra = nlohmann::json::object()) {
    nlohmann::json fields = {{"kind", KindName(kind)}, {"unit", Masked(id)}};
    fields.update(extra);
    Record(event, std::move(fields), fmt::format("{} {} {}", KindName(kind), Masked(id), what));
}

// Any event name other than AdLoadFailed is worded as a display failure.
void RecordFailure(const std::string& event, AdKind kind, const std::string& id, AdErrorCode code, const std::string& why) {
    RecordUnit(event, kind, id, (event == "AdLoadFailed" ? "load failed: " : "display failed: ") + why,
               {{"code", static_cast<int>(code)}, {"reason", why}});
}

// A load that cannot start: a log line for the developer, and the failure event on a later frame.
void RefuseLoad(rx::Subject<AdErrorEvent>& loadFailed, AdKind kind, const std::string& id, AdErrorCode code,
                const std::string& why) {
    engine::Log::Warning(fmt::format("ad SDK: {} load for unit {} failed: {}", KindName(kind), Masked(id), why));
    RecordFailure("AdLoadFailed", kind, id, code, why);
    // The capture refers to the subject itself, which the callers take from State, so it holds
    // after this function returns. The id and the reason are copied because the caller's strings
    // may be gone by then.
    Later(0, [&loadFailed, id, code, why] { loadFailed.OnNext({id, {code, why}}); });
}

// Why a load or creation for this id cannot even start, or empty.
std::string RefusalOf(State& s, AdKind kind, const std::string& id, AdErrorCode& code) {
    if (!s.initialized) {
        code = AdErrorCode::NotInitialized;
        return "the SDK is not initialised yet";
    }
    code = AdErrorCode::UnknownUnit;
    if (id.empty()) return "the ad unit id is empty";
    auto it = s.settings.units.find(id);
    if (it == s.settings.units.end()) return "the ad unit id is not known to the ad network";
    if (it->second != kind) return fmt::format("the ad unit id belongs to a {} unit", KindName(it->second));
    return {};
}

// A missing entry gives the fallback silently, while one of the wrong type or out of range also
// adds to `problems`. For fillRate, 1 is accepted and 1.2 keeps the fallback. The range is tested
// on the double, before the value is narrowed to float.
float ReadNumber(const nlohmann::json& section, const char* name, float fallback, float lo, float hi, std::string& problems) {
    if (!section.contains(name)) return fallback;
    const auto& v = section[name];
    if (!v.is_number() || v.get<double>() < lo || v.get<double>() > hi) {
        problems += fmt::format("{}: expected a number from {} to {}; ", name, lo, hi);
        return fallback;
    }
    return v.get<float>();
}

}  // namespace

State::State() {
    const auto& o = engine::Runtime::Get().options();
    // Without --seed the network still behaves the same on every run, as the rest of a headless
    // run does; --seed picks another sequence.
    rng.seed(o.seedGiven ? o.seed : DEFAULT_SEED);
    std::string problems;
    settings = Mediation::ParseSettings(AppSettingsSection(SETTINGS_SECTION), problems);
    if (!problems.empty())
        engine::Log::Error(fmt::format("{}: {}: {}defaults used there", AppSettingsPath(), SETTINGS_SECTION, problems));
    // The hook holds a bare `this`, so the destructor has to remove it before the state goes away.
    hook = engine::Runtime::Get().AddHook(engine::FramePhase::AfterUpdate, [this] { Tick(); });
}

State::~State() {
    engine::Runtime::Get().RemoveHook(hook);
}

// Null when the runtime does not render, so callers test the result. Otherwise the presenter is
// made on first need, with its close and click buttons wired to the public calls, so a press and a
// call from code take the same path. Tick and Close read the field directly and so never create
// one.
detail::AdPresenter* State::Presenter() {
    if (!engine::Runtime::Get().options().render) return nullptr;
    if (!presenter) {
        presenter = std::make_unique<detail::AdPresenter>();
        presenter->onClose = [] { Mediation::CloseShownAd(); };
        presenter->onClick = [] { Mediation::ClickShownAd(); };
        presenter->onViewClick = [this](AdKind kind, const std::string& id) {
            RecordUnit("AdClicked", kind, id, "clicked");
            Later(0, [this, kind, id] { ViewEvents(kind).clicked.OnNext({id}); });
        };
    }
    return presenter.get();
}

// With rewardedLength 30 and viewerCloseAfter 2, a headless run grants the reward on the first
// frame at or past 30 s and closes the ad at or past 32 s. If viewerSkipsAfter is 5, it closes at
// about 5 s with no reward. Outside headless runs nothing here closes the ad.
void State::Tick() {
    if (!showing) return;
    // This refers into the optional that Close empties, so `sh` must not be read after a call to
    // Close.
    Showing& sh = *showing;
    sh.elapsed += engine::Time::unscaledDeltaTime();
    bool viewer = engine::Runtime::Get().options().headless;  // nobody to press the close button
    if (sh.kind == AdKind::Interstitial) {
        if (viewer && sh.elapsed >= settings.viewerCloseAfter) Close();
        return;
    }
    float length = settings.rewardedLength;
    if (!sh.rewardGranted && sh.elapsed >= length) {
        sh.rewardGranted = true;
        std::string id = sh.adUnitId;
        RecordUnit("AdReward", AdKind::Rewarded, id, fmt::format("reward granted: {} x{}", settings.reward.label, settings.reward.amount),
                   {{"label", settings.reward.label}, {"amount", settings.reward.amount}});
        // The reward is copied now, so a Configure call before the event arrives does not change
        // what was granted.
        Later(0, [this, id, reward = settings.reward] { rewardedEvents.rewardReceived.OnNext({id, reward}); });
    }
    // At 7.5 s of 30 this passes 22.5 s left and a share of 0.25. Configure does not check ranges,
    // so a length of 0 is possible and is shown as finished instead of being divided by.
    if (presenter) presenter->UpdateVideo(std::max(0.0f, length - sh.elapsed), length > 0 ? sh.elapsed / length : 1.0f);
    if (!viewer) return;
    // The reward step ran first, so a long frame that passes both the skip time and the full
    // length counts as watched, not skipped.
    if (!sh.rewardGranted && settings.viewerSkipsAfter && sh.elapsed >= *settings.viewerSkipsAfter) Close();
    else if (sh.rewardGranted && sh.elapsed >= length + settings.viewerCloseAfter) Close();
}

void State::Close() {
    if (!showing) return;
    // Copied before the slot is emptied, because the record and the event still need it. The slot
    // is free at once, so another Show can be accepted before the hidden event is delivered.
    Showing sh = *showing;
    showing.reset();
    if (presenter) presenter->HideFullScreen();
    RecordUnit("AdHidden", sh.kind, sh.adUnitId,
               fmt::format("closed after {:.2f} s{}", sh.elapsed, sh.kind == AdKind::Rewarded && !sh.rewardGranted ? " (early: no reward)" : ""),
               {{"rewarded", sh.rewardGranted}});
    Later(0, [this, sh] { Events(sh.kind).hidden.OnNext({sh.adUnitId}); });
}

const char* KindName(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Rewarded: return "rewarded";
        case AdKind::Banner: return "banner";
        case AdKind::Rectangle: return "rectangle";
    }
    return "?";
}

// Indexed by the enumerator's value, so the order must follow AdViewPosition and a new position
// needs a name here as well.
const char* PositionName(AdViewPosition p) {
    static const char* names[] = {"top-left", "top-centre", "top-right", "centred", "centre-left",
                                  "centre-right", "bottom-left", "bottom-centre", "bottom-right"};
    return names[static_cast<int>(p)];
}

// Tests the form only. The spelled-out ranges keep the answer independent of the locale, which
// isalnum would not.
bool Mediation::IsValidSdkKey(const std::string& key) {
    if (key.size() != 86) return false;
    for (char c : key)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    return true;
}

// Stores a malformed key too; Initialize is the one to refuse it. Once initialisation has started
// the key is not read again, so a new one changes nothing but the record.
void Mediation::SetSdkKey(const std::string& key) {
    State& s = S();
    s.key = key;
    Record("AdSetSdkKey", {{"key", Masked(key)}, {"valid", IsValidSdkKey(key)}}, fmt::format("SDK key set: {}", Masked(key)));
}

void Mediation::Initialize() {
    State& s = S();
    if (s.initStarted) {
        engine::Log::Warning("ad SDK: Initialize called again; ignored");
        return;
    }
    bool valid = IsValidSdkKey(s.key);
    Record("AdInitialize", {{"key", Masked(s.key)}, {"accepted", valid}},
           valid ? "initialise" : "initialise refused: the SDK key is missing or malformed");
    if (!valid) {
        engine::Log::Error(fmt::format("ad SDK: the SDK key ({} characters) is not 86 letters, digits, '-' and '_'; "
                                       "the SDK does not start and no ad loads", s.key.size()));
        return;
    }
    // Set only after the key has passed, so a refused Initialize can be repeated once a valid key
    // is set.
    s.initStarted = true;
    Later(s.settings.initDelay, [&s] {
        // Set before the event goes out, so a handler can call Load or CreateView straight away.
        // Until then both are refused with NotInitialized.
        s.initialized = true;
        Record("AdInitialized", {{"consent", s.consent}, {"ageRestricted", s.ageRestricted}}, "initialised");
        s.initializedEvent.OnNext(SdkConfiguration{});
    });
}

bool Mediation::IsInitialized() { return S().initialized; }
rx::Subject<SdkConfiguration>& Mediation::initialized() { return S().initializedEvent; }

// Consent and the age flag do not influence loading: they are recorded, and Show hands their
// current values to the presenter.
void Mediation::SetHasUserConsent(bool consent) {
    S().consent = consent;
    Record("AdConsent", {{"consent", consent}}, fmt::format("user consent: {}", consent));
}
void Mediation::SetIsAgeRestrictedUser(bool restricted) {
    S().ageRestricted = restricted;
    Record("AdAgeRestricted", {{"ageRestricted", restricted}}, fmt::format("age-restricted user: {}", restricted));
}
bool Mediation::HasUserConsent() { return S().consent; }
bool Mediation::IsAgeRestrictedUser() { return S().ageRestricted; }

// Answers through events, not a return value. Several calls made while a unit is loading share one
// result, so handlers should not count on one event per call.
void Mediation::Load(AdKind kind, const std::string& id) {
    State& s = S();
    RecordUnit("AdLoad", kind, id, "load");
    FullScreenEvents& events = s.Events(kind);
    AdErrorCode code{};
    if (std::string why = RefusalOf(s, kind, id, code); !why.empty()) return RefuseLoad(events.loadFailed, kind, id, code, why);
    FullScreenUnit& unit = s.Units(kind)[id];
    if (unit.loading) return;  // one load at a time per unit; its result answers this call too
    // An ad from an earlier load is still unused: the event is sent again without a draw, so the
    // random sequence does not move.
    if (unit.ready) {
        Later(0, [&events, id] { events.loaded.OnNext({id}); });
        return;
    }
    unit.loading = true;
    // Both draws are made now and not when the timer fires, so results depend on the order of the
    // Load calls and not on which load ends first. With a fillRate of 0.9, a draw of 0.95 is a
    // no-fill; a rate of 0 never fills.
    float delay = s.LoadTime();
    bool filled = s.Draw() < s.settings.fillRate;
    Later(delay, [&s, kind, id, filled] {
        FullScreenUnit& u = s.Units(kind)[id];
        // Both flags are settled before any event goes out, so a handler of `loaded` can call Show
        // and a handler of `loadFailed` can call Load again directly.
        u.loading = false;
        u.ready = filled;
        FullScreenEvents& ev = s.Events(kind);
        if (filled) {
            RecordUnit("AdLoaded", kind, id, "loaded");
            ev.loaded.OnNext({id});
        } else {
            RecordFailure("AdLoadFailed", kind, id, AdErrorCode::NoFill, "no fill");
            ev.loadFailed.OnNext({id, {AdErrorCode::NoFill, "no fill"}});
        }
    });
}

bool Mediation::IsReady(AdKind kind, const std::string& id) {
    State& s = S();
    if (!s.initialized) return false;
    auto& units = s.Units(kind);
    // Looked up with find, since operator[] would add an entry for each id that is merely asked
    // about.
    auto it = units.find(id);
    return it != units.end() && it->second.ready;
}

// The order of the checks decides what happens to the ad. A Show refused because another ad is up
// leaves this one ready for later. A drawn display failure comes after `ready` is cleared, so that
// ad is used up and the unit needs a new Load.
void Mediation::Show(AdKind kind, const std::string& id) {
    State& s = S();
    FullScreenEvents& events = s.Events(kind);
    auto fail = [&](AdErrorCode code, const std::string& why) {
        RecordFailure("AdDisplayFailed", kind, id, code, why);
        Later(0, [&events, id, code, why] { events.displayFailed.OnNext({id, {code, why}}); });
    };
    RecordUnit("AdShow", kind, id, "show");
    if (!IsReady(kind, id)) return fail(AdErrorCode::NotReady, "no ad is ready for the unit");
    if (s.showing) return fail(AdErrorCode::AlreadyShowing, "another full-screen ad is on screen");
    s.Units(kind)[id].ready = false;  // an ad shows once
    if (s.Draw() < s.settings.displayFailureRate) return fail(AdErrorCode::DisplayFailed, "the ad could not be displayed");
    s.showing = Showing{kind, id};
    // Without rendering there is no presenter, yet the ad still counts as showing and Tick times
    // it just the same.
    if (auto* p = s.Presenter()) {
        p->ShowFullScreen(kind, s.consent, s.ageRestricted);
        if (kind == AdKind::Rewarded) p->UpdateVideo(s.settings.rewardedLength, 0);
    }
    RecordUnit("AdDisplayed", kind, id, "displayed");
    Later(0, [&events, id] { events.displayed.OnNext({id}); });
}

FullScreenEvents& Mediation::Events(AdKind kind) { return S().Events(kind); }
AdViewEvents& Mediation::ViewEvents(AdKind kind) { return S().ViewEvents(kind); }

namespace {

// Sends a view's current state to the presenter, so it has to follow each change to position,
// `shown` or `loaded`. An id no longer in the map is sent as not visible, which is how a destroyed
// view leaves the screen.
void DrawView(State& s, AdKind kind, const std::string& id) {
    auto& views = s.Views(kind);
    auto it = views.find(id);
    bool visible = it != views.end() && it->second.shown && it->second.loaded;
    if (auto* p = s.Presenter()) p->SetView(kind, id, it != views.end() ? it->second.position : AdViewPosition::BottomCenter, visible);
}

// A view keeps trying to fill itself while it exists, as ad views refresh on their own.
constexpr float VIEW_RETRY_SECONDS = 15.0f;

// Makes one attempt to fill a view. A miss queues the next attempt, 15 s plus a new load time
// later, and the chain ends when the view is filled, destroyed or replaced.
void LoadView(State& s, AdKind kind, const std::string& id, int generation) {
    float delay = s.LoadTime();
    bool filled = s.Draw() < s.settings.fillRate;
    Later(delay, [&s, kind, id, generation, filled] {
        auto& views = s.Views(kind);
        auto it = views.find(id);
        // If a view of generation 4 is recreated as 5, the load started for 4 finds 5 here and
        // stops, so only the new view's chain goes on.
        if (it == views.end() || it->second.generation != generation) return;
        AdViewEvents& ev = s.ViewEvents(kind);
        if (filled) {
            it->second.loaded = true;
            RecordUnit("AdLoaded", kind, id, "loaded");
            // Drawn before the event is sent. After OnNext the iterator must not be used, as a
            // handler may destroy the view.
            DrawView(s, kind, id);
            ev.loaded.OnNext({id});
            return;
        }
        RecordFailure("AdLoadFailed", kind, id, AdErrorCode::NoFill, "no fill");
        ev.loadFailed.OnNext({id, {AdErrorCode::NoFill, "no fill"}});
        Later(VIEW_RETRY_SECONDS, [&s, kind, id, generation] {
            // Looked up afresh, because the view may have been destroyed or replaced during the
            // wait.
            auto& vs = s.Views(kind);
            auto v = vs.find(id);
            if (v != vs.end() && v->second.generation == generation && !v->second.loaded) LoadView(s, kind, id, generation);
        });
    });
}

// The pointer leads into the map and is good until the view is erased. Null means that no view
// exists for the id, and the warning has then been logged.
View* FindView(State& s, AdKind kind, const std::string& id, const char* what) {
    auto& views = s.Views(kind);
    auto it = views.find(id);
    if (it != views.end()) return &it->second;
    engine::Log::Warning(fmt::format("ad SDK: {} {}: no {} was created for unit {}", what, KindName(kind), KindName(kind), Masked(id)));
    return nullptr;
}

}  // namespace

void Mediation::CreateView(AdKind kind, const std::string& id, AdViewPosition position) {
    State& s = S();
    RecordUnit("AdViewCreate", kind, id, fmt::format("create at {}", PositionName(position)), {{"position", PositionName(position)}});
    AdErrorCode code{};
    if (std::string why = RefusalOf(s, kind, id, code); !why.empty())
        return RefuseLoad(s.ViewEvents(kind).loadFailed, kind, id, code, why);
    // Creating again replaces the view (a fresh, hidden one at the new position).
    View& view = s.Views(kind)[id];
    // The new generation makes loads still pending for the old view stop. `shown` starts false, so
    // the game has to call ShowView again after a replacement.
    view = View{position, false, false, s.nextGeneration++};
    // `loaded` is false at this point, so this takes a replaced view off the screen while the new
    // one loads.
    DrawView(s, kind, id);
    LoadView(s, kind, id, view.generation);
}

// May be called before the load has finished: the flag is kept, and LoadView draws the view once
// it is filled.
void Mediation::ShowView(AdKind kind, const std::string& id) {
    State& s = S();
    RecordUnit("AdViewShow", kind, id, "show");
    if (View* v = FindView(s, kind, id, "show")) {
        v->shown = true;
        DrawView(s, kind, id);
    }
}

// Keeps the view and its loading going, so a later ShowView brings a filled view back at once
// without another load.
void Mediation::HideView(AdKind kind, const std::string& id) {
    State& s = S();
    RecordUnit("AdViewHide", kind, id, "hide");
    if (View* v = FindView(s, kind, id, "hide")) {
        v->shown = false;
        DrawView(s, kind, id);
    }
}

// An unknown id is accepted without a warning, unlike in ShowView and HideView. A pending load or
// retry finds the view gone and ends by itself.
void Mediation::DestroyView(AdKind kind, const std::string& id) {
    State& s = S();
    RecordUnit("AdViewDestroy", kind, id, "destroy");
    s.Views(kind).erase(id);
    DrawView(s, kind, id);
}

bool Mediation::IsViewVisible(AdKind kind, const std::string& id) {
    auto& views = S().Views(kind);
    auto it = views.find(id);
    return it != views.end() && it->second.shown && it->second.loaded;
}

// Replaces all settings without checking ranges. A load under way keeps the delay and result
// already drawn, while an ad on screen follows the new lengths from the next Tick.
void Mediation::Configure(const SimulatorSettings& settings) { S().settings = settings; }
const SimulatorSettings& Mediation::settings() { return S().settings; }

// Also serves the presenter's close button. Closing a rewarded ad before its reward is granted
// forfeits the reward; false means nothing was showing.
bool Mediation::CloseShownAd() {
    State& s = S();
    if (!s.showing) return false;
    s.Close();
    return true;
}

bool Mediation::ClickShownAd() {
    State& s = S();
    if (!s.showing) return false;
    // Kind and id are copied because the ad may be closed before the event is delivered. The click
    // itself leaves the ad open.
    AdKind kind = s.showing->kind;
    std::string id = s.showing->adUnitId;
    RecordUnit("AdClicked", kind, id, "clicked");
    Later(0, [&s, kind, id] { s.Events(kind).clicked.OnNext({id}); });
    return true;
}

std::optional<AdKind> Mediation::ShownKind() {
    State& s = S();
    return s.showing ? std::optional<AdKind>(s.showing->kind) : std::nullopt;
}

// With a length of 30 and 12 s elapsed this gives 18. It is 0 when no rewarded ad is up, and also
// while a finished one waits to be closed.
float Mediation::RewardedSecondsLeft() {
    State& s = S();
    if (!s.showing || s.showing->kind != AdKind::Rewarded) return 0;
    return std::max(0.0f, s.settings.rewardedLength - s.showing->elapsed);
}

// Starts from the defaults and overwrites entry by entry, so a bad entry is reported without
// affecting the others. A section that is not an object, such as null for a missing one, gives
// plain defaults and no problem text.
SimulatorSettings Mediation::ParseSettings(const nlohmann::json& section, std::string& problems) {
    SimulatorSettings out;
    if (!section.is_object()) return out;
    out.initDelay = ReadNumber(section, "initDelay", out.initDelay, 0, 60, problems);
    out.fillRate = ReadNumber(section, "fillRate", out.fillRate, 0, 1, problems);
    out.displayFailureRate = ReadNumber(section, "displayFailureRate", out.displayFailureRate, 0, 1, problems);
    out.rewardedLength = ReadNumber(section, "rewardedLength", out.rewardedLength, 0.1f, 600, problems);
    out.viewerCloseAfter = ReadNumber(section, "viewerCloseAfter", out.viewerCloseAfter, 0, 600, problems);
    // Missing or null leaves the default in place. Tick lets the viewer skip only when this holds
    // a value.
    if (section.contains("viewerSkipsAfter") && !section["viewerSkipsAfter"].is_null())
        out.viewerSkipsAfter = ReadNumber(section, "viewerSkipsAfter", 0, 0, 600, problems);
    if (section.contains("loadTime")) {
        const auto& t = section["loadTime"];
        // A single number sets both limits, so 2 means a load of 2 s each time, while [1, 3]
        // spreads loads between them.
        if (t.is_number() && t.get<double>() >= 0 && t.get<double>() <= 120) {
            out.loadTimeMin = out.loadTimeMax = t.get<float>();
        } else if (t.is_array() && t.size() == 2 && t[0].is_number() && t[1].is_number() && t[0].get<double>() >= 0 &&
                   t[0].get<double>() <= t[1].get<double>() && t[1].get<double>() <= 120) {
            out.loadTimeMin = t[0].get<float>();
            out.loadTimeMax = t[1].get<float>();
        } else {
            problems += "loadTime: expected seconds (0 to 120) or [min, max]; ";
        }
    }
    if (section.contains("reward")) {
        const auto& r = section["reward"];
        // A missing entry reads as null and fails its type test. Label and amount are taken
        // together or not at all, and an amount written as 5.0 is refused because JSON holds it as
        // a float.
        if (r.is_object() && r.value("label", nlohmann::json()).is_string() && r.value("amount", nlohmann::json()).is_number_integer()) {
            out.reward = {r["label"].get<std::string>(), r["amount"].get<int>()};
        } else {
            problems += "reward: expected {\"label\": text, \"amount\": whole number}; ";
        }
    }
    if (section.contains("units")) {
        const auto& u = section["units"];
        if (!u.is_object()) {
            problems += "units: expected an object of unit id to kind; ";
        } else {
            const std::map<std::string, AdKind> kinds = {{"interstitial", AdKind::Interstitial}, {"rewarded", AdKind::Rewarded},
                                                          {"banner", AdKind::Banner}, {"rectangle", AdKind::Rectangle}};
            // A unit with a bad kind is skipped and the rest are kept. RefusalOf later turns away
            // ids that are not in this table, and ids used with another kind than the one given
            // here.
            for (auto it = u.begin(); it != u.end(); ++it) {
                auto k = it->is_string() ? kinds.find(it->get<std::string>()) : kinds.end();
                // The id stays out of the message: ids are app secrets.
                if (k == kinds.end()) problems += fmt::format("units: unit {}: expected interstitial, rewarded, banner or rectangle; ", Masked(it.key()));
                else out.units[it.key()] = k->second;
            }
        }
    }
    return out;
}

}  // namespace sdk::ads
