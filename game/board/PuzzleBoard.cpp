/*
 * Runs one puzzle: Init fits the camera to the screen, sets up the pieces, movers and cut grass
 * below this object, and watches each mover's solved state. When the last mover is solved,
 * CheckForSolve vibrates and publishes the clear message. ProblemsBeforeInit belongs before Init,
 * which uses _camera and _cutGrass without testing them.
 */
#include "game/board/PuzzleBoard.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "game/board/Messages.h"
#include "game/board/Mover.h"
#include "game/board/Piece.h"
#include "game/haptics/NelVibrateManager.h"
#include "libs/grass/GrassMesh.h"
#include "libs/vcam/VirtualCamera.h"

namespace hayfield {

void PuzzleBoard::Reflect(engine::TypeBuilder<PuzzleBoard>& b) {
    b.Field("_camera", &PuzzleBoard::_camera).Field("_cutGrass", &PuzzleBoard::_cutGrass);
}

std::vector<std::string> PuzzleBoard::MissingParts() const {
    std::vector<std::string> missing;
    if (!_camera) missing.emplace_back("_camera");
    if (!_cutGrass) missing.emplace_back("_cutGrass");
    return missing;
}

std::vector<std::string> PuzzleBoard::ProblemsBeforeInit() const {
    std::vector<std::string> problems;
    auto add = [&](const engine::Component* c, const std::vector<std::string>& fields) {
        // Gives lines such as "Board: _camera: missing".
        for (const std::string& f : fields) problems.push_back(c->gameObject()->name() + ": " + f + ": missing");
    };
    add(this, MissingParts());
    for (const Mover* m : gameObject()->GetComponentsInChildren<Mover>()) add(m, m->MissingParts());
    for (const Piece* p : gameObject()->GetComponentsInChildren<Piece>()) add(p, p->MissingParts());
    return problems;
}

void PuzzleBoard::Init() {
    // Read before FitCamera, which always scales from this value, so repeated screen changes don't
    // compound.
    _defaultFov = _camera->fieldOfView();
    FitCamera();
    engine::Ref<PuzzleBoard> self(this);
    _screenListener = engine::Screen::AddChangeListener([self] {
        if (self) self->FitCamera();
    });

    _pieces = gameObject()->GetComponentsInChildren<Piece>();
    _movers = gameObject()->GetComponentsInChildren<Mover>();
    for (Piece* p : _pieces) p->Init();
    for (Mover* m : _movers) {
        m->Init();
        m->IsSolved().Where([](bool v) { return v; }).Subscribe([this](bool) { CheckForSolve(); }).AddTo(this);
    }
    _cutGrass->Init();
    _initialised = true;
    // Holds the first grass update back to the next frame: after Init in frame 10, it starts in
    // frame 11.
    _grassUpdateFrom = engine::Time::frameCount() + 1;
}

void PuzzleBoard::FitCamera() {
    vcam::VirtualCamera* cam = _camera.get();
    float w = static_cast<float>(engine::Screen::width());
    float h = static_cast<float>(engine::Screen::height());
    if (!cam || w <= 0 || h <= 0) return;
    // The angle grows as the screen narrows. An aspect of 0.5625 keeps the default; 1080 by 2160
    // has aspect 0.5, so 60 degrees become 67.5.
    cam->SetFieldOfView(0.5625f / (w / h) * _defaultFov);
}

void PuzzleBoard::OnDestroy() {
    if (_screenListener) engine::Screen::RemoveChangeListener(_screenListener);
    _screenListener = 0;
}

void PuzzleBoard::Update() {
    if (!_initialised || engine::Time::frameCount() < _grassUpdateFrom) return;
    if (auto* g = _cutGrass.get()) g->UpdateMesh();
}

// Solved movers don't count. Every other one must be neither moving nor hit, and within 0.05 of
// its default position. An initialised board without movers is at rest.
bool PuzzleBoard::AtRest() const {
    if (!_initialised) return false;
    for (Mover* m : _movers) {
        if (m->IsSolved().Value()) continue;
        if (m->isMoving() || m->isHit()) return false;
        if (engine::Vector3::Distance(m->transform()->position(), m->defaultPosition()) > 0.05f) return false;
    }
    return true;
}

// Runs each time a mover reports solved; with three movers, the first two calls return in the
// loop.
void PuzzleBoard::CheckForSolve() {
    for (Mover* m : _movers)
        if (!m->IsSolved().Value()) return;
    NelVibrateManager::VibrateIfPresent(VibrateType::Heavy);
    PublishOnClearMessage();
}

void PuzzleBoard::OnSolved(Mover*) { CheckForSolve(); }

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::PuzzleBoard)
