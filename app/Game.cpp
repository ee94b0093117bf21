#include "app/Game.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/FindObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Refusals.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Trace.h"
#include "engine/input/InputScript.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "game/board/Messages.h"
#include "game/board/Mover.h"
#include "game/board/PuzzleBoard.h"
#include "game/board/level/LevelBuilder.h"
#include "game/debug/DebugOverlay.h"
#include "game/flow/LevelRun.h"
#include "game/input/RecordingDocument.h"
#include "game/input/TapDriver.h"
#include "libs/rx/MessageBroker.h"
#include "libs/vcam/VirtualCamera.h"
#include "VideoModule.h"

namespace hayfield {

namespace {
constexpr int EXIT_REFUSED = 3;

// --input-script takes an event script or a pointer recording document (told apart by content);
// a recording becomes pointer events on the current screen.
std::optional<engine::InputScript> LoadInputScript(const std::string& path, std::string& error) {
    std::string text;
    if (!recording::ReadFile(path, text, error)) return std::nullopt;
    if (!recording::LooksLikeDocument(text)) return engine::InputScript::Parse(text, path, error);
    auto records = recording::Parse(text, path, error);
    if (!records) return std::nullopt;
    return engine::InputScript::Parse(recording::ToInputScript(*records), path, error);
}

// Replays --taps: each tap is the tap driver's press on the named mover where the main camera
// shows it, sent once the board is at rest and the camera has come to it; the run ends at the clear.
class TapReplay {
public:
    explicit TapReplay(std::vector<std::string> taps) : _taps(std::move(taps)) {
        _clearSub = rx::MessageBroker::Default().Receive<OnClearMessage>().Subscribe([this](const OnClearMessage&) {
            _cleared = true;
            engine::Runtime::Get().Quit();
        });
    }
    ~TapReplay() { _clearSub.Dispose(); }
    bool cleared() const { return _cleared; }
    bool failed() const { return _failed; }

    void Step() {
        if (_cleared || _failed || _next > _taps.size()) return;
        PuzzleBoard* board = Board();
        if (!board) return;
        ++_boardFrames;
        if (_driver.busy()) {
            _driver.Step();
            if (_driver.failed()) Fail(_driver.error());
            return;
        }
        if (_next == _taps.size() || !board->AtRest() || !CameraSettled(board)) return;
        const std::string& id = _taps[_next];
        Mover* m = nullptr;
        for (Mover* c : LevelMovers(board))
            if (c->name() == "Mover" + id) m = c;
        if (!m) return Fail(fmt::format("the board has no mover {}", id));
        engine::Camera* cam = engine::Camera::main();
        if (!cam) return Fail("no main camera to tap through");
        if (!_driver.Press(*m, *cam)) return Fail(_driver.error());
        engine::Log::Info(fmt::format("--taps: mover {} at ({:.0f}, {:.0f})", id, _driver.position().x, _driver.position().y));
        ++_next;
    }

private:
    static PuzzleBoard* Board() {
        for (PuzzleBoard* b : engine::FindObjectsOfType<PuzzleBoard>())
            if (b->isInitialised()) return b;
        return nullptr;
    }
    // The main camera has come to the board's view (the brain may blend into it).
    bool CameraSettled(PuzzleBoard* board) const {
        if (_boardFrames > 240) return true;
        engine::Camera* cam = engine::Camera::main();
        vcam::VirtualCamera* v = board->boardCamera();
        if (!cam || !v) return _boardFrames > 30;
        return engine::Vector3::Distance(cam->transform()->position(), v->transform()->position()) < 0.01f;
    }
    void Fail(const std::string& why) {
        engine::Log::Error("--taps: " + why);
        _failed = true;
        engine::Runtime::Get().Quit();
    }

    std::vector<std::string> _taps;
    size_t _next = 0;
    int _boardFrames = 0;
    TapDriver _driver;
    bool _cleared = false;
    bool _failed = false;
    rx::Disposable _clearSub;
};
}  // namespace

int RunGame(const CommandLine& cl, const std::string& argv0) {
    engine::ApplicationDef def;
    def.runtime.headless = cl.headless;
    def.runtime.render = !cl.headless || (!cl.screenshot.empty() && !cl.noRender) || !cl.video.empty();
    def.runtime.frameStep = cl.step;
    def.runtime.width = cl.width;
    def.runtime.height = cl.height;
    if (cl.hasSafeArea) {
        def.hasSafeArea = true;
        def.safeArea = {cl.safeArea[0], cl.safeArea[1], cl.safeArea[2], cl.safeArea[3]};
    }
    def.runtime.seed = cl.seed;
    def.runtime.seedGiven = cl.seedGiven;
    def.runtime.mute = cl.mute || cl.headless;
#ifdef HF_DEVELOPMENT_BUILD
    def.runtime.developerMode = true;
#else
    def.runtime.developerMode = cl.dev;
#endif
    // Trying a level file must not touch the player's stored progress (a clear counts the level):
    // its settings stay in memory unless a folder is named.
    def.runtime.dataDir = cl.dataDir.empty() && !cl.level.empty() ? ":memory:" : cl.dataDir;
    def.runtime.assetRoot = cl.assets.empty() ? engine::Resources::FindAssetRoot(argv0.c_str()) : cl.assets;
    if (def.runtime.assetRoot.empty()) {
        std::fprintf(stderr, "hayfield: no asset folder found; pass --assets DIR\n");
        return EXIT_REFUSED;
    }
    def.frames = cl.frames < 0 ? 0 : cl.frames;
    if (!cl.noRender) {
        def.screenshotPath = cl.screenshot;
        def.screenshotFrame = cl.screenshotFrame < 0 ? 0 : cl.screenshotFrame;
    }
    if (!cl.trace.empty() && !engine::Trace::Open(cl.trace)) {
        std::fprintf(stderr, "hayfield: cannot write the trace file %s\n", cl.trace.c_str());
        return EXIT_REFUSED;
    }
    // A capture runs on the video's clock, so N frames are N / fps seconds of game whatever the
    // machine's speed; the file is opened first so a refused name costs no run.
    std::unique_ptr<engine::VideoRecorder> video;
    bool videoFailed = false;
    if (!cl.video.empty()) {
        std::string error;
        video = LoadVideoRecorder(error);
        if (!video || !video->Open(cl.video, cl.width, cl.height, cl.videoFps)) {
            std::fprintf(stderr, "hayfield: cannot write the video %s: %s\n", cl.video.c_str(), video ? video->error().c_str() : error.c_str());
            return EXIT_REFUSED;
        }
        def.runtime.frameStep = 1.0f / static_cast<float>(cl.videoFps);
        def.fixedStepInWindow = true;
        def.onFrameRendered = [&video, &videoFailed] {
            if (video->CaptureFrame()) return true;
            videoFailed = true;
            return false;
        };
    }
    bool started = true;
    std::unique_ptr<TapReplay> replay;
    // A level played by an input script also ends with the clear's verdict (0 cleared, 1 not).
    bool scriptedLevel = !cl.level.empty() && !cl.inputScript.empty() && cl.taps.empty();
    bool scriptCleared = false;
    rx::Disposable scriptClearSub;
    def.onStart = [&] {
        if (!cl.taps.empty()) {
            replay = std::make_unique<TapReplay>(cl.taps);
            engine::Runtime::Get().AddHook(engine::FramePhase::AfterUpdate, [&replay] { replay->Step(); });
        }
        if (scriptedLevel)
            scriptClearSub = rx::MessageBroker::Default().Receive<OnClearMessage>().Subscribe(
                [&scriptCleared](const OnClearMessage&) { scriptCleared = true; });
        if (!cl.inputScript.empty()) {
            std::string err;
            auto script = LoadInputScript(cl.inputScript, err);
            if (!script) {
                engine::Log::Error(err);
                engine::Refusals::Note(cl.inputScript, err);
                started = false;
                engine::Runtime::Get().Quit();
                return;
            }
            script->Install();
        }
        if (!cl.level.empty()) {
            std::string path = cl.level;
            engine::SceneManager::RegisterScene("Level", [path](const std::string&, engine::Scene& s) {
                return BuildLevelRunScene(path, s);
            });
            // A refused level leaves nothing to play: end the run at once.
            started = engine::SceneManager::LoadSceneImmediate("Level") && !engine::Refusals::Any();
        } else {
            auto names = engine::SceneManager::SceneNames();
            if (std::find(names.begin(), names.end(), cl.scene) == names.end()) {
                engine::Log::Error(fmt::format("there is no scene named '{}' (scenes: {})", cl.scene, fmt::join(names, ", ")));
                started = false;
            } else {
                started = engine::SceneManager::LoadSceneImmediate(cl.scene);
            }
        }
        if (!started) engine::Runtime::Get().Quit();
        // Developer mode only; after the first scene, so the overlay is not part of its load.
        DebugOverlay* overlay = started ? DebugOverlay::Install() : nullptr;
        // --physics-debug also shows the colliders and ray searches drawn, where the overlay exists.
        if (overlay && cl.physicsDebug) {
            overlay->SetOpen(true);
            overlay->SetEquipmentShown(false);
        }
        if (started && cl.physicsDebug) {
            // After the first frame, once the scene's colliders have joined the physics world.
            auto hook = std::make_shared<int>(-1);
            *hook = engine::Runtime::Get().AddHook(engine::FramePhase::EndOfFrame, [hook] {
                engine::Physics::TraceColliders();
                engine::Runtime::Get().RemoveHook(*hook);
            });
        }
    };
    engine::Application app(def);
    if (!app.ok()) {
        std::fprintf(stderr, "hayfield: %s\n", app.error().c_str());
        return 1;
    }
    int rc = app.Run();
    engine::Trace::Close();
    if (video) {
        if (!videoFailed && !video->Finish()) videoFailed = true;
        if (videoFailed) {
            std::fprintf(stderr, "hayfield: cannot write the video %s: %s\n", cl.video.c_str(), video->error().c_str());
            return EXIT_REFUSED;
        }
        std::fprintf(stderr, "hayfield: wrote %s (%d frames at %d fps)\n", cl.video.c_str(), video->framesWritten(), cl.videoFps);
    }
    // Refused input or output outranks every other verdict: the run did not test what was asked.
    std::vector<engine::Refusals::Entry> refused = engine::Refusals::All();
    if (!refused.empty()) {
        replay.reset();
        scriptClearSub.Dispose();
        std::fprintf(stderr, "hayfield: refused %s%s\n", refused.front().file.c_str(),
                     refused.size() > 1 ? fmt::format(" and {} more", refused.size() - 1).c_str() : "");
        return EXIT_REFUSED;
    }
    if (!started) return 1;
    if (scriptedLevel) {
        scriptClearSub.Dispose();
        std::fprintf(stderr, "hayfield: %s\n", scriptCleared ? "the board cleared" : "the board did not clear");
        return scriptCleared ? 0 : 1;
    }
    if (replay) {
        bool ok = replay->cleared() && !replay->failed();
        replay.reset();  // while the runtime that holds its subscription still stands
        std::fprintf(stderr, "hayfield: %s\n", ok ? "the board cleared" : "the board did not clear");
        return ok ? 0 : 1;
    }
    return rc;
}

}  // namespace hayfield
