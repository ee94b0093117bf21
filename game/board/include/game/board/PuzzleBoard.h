#pragma once
// PuzzleBoard: one level. Fits its camera to the screen, initialises its pieces and movers and
// announces the clear when the last mover is solved.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine { template <class T> class TypeBuilder; }
#include "libs/vcam/VirtualCamera.h"
#include "libs/grass/GrassMesh.h"

namespace hayfield {

class Mover;
class Piece;

class PuzzleBoard : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<PuzzleBoard>& b);
    void Init();
    void Assemble(vcam::VirtualCamera* camera, grass::GrassMesh* grass) {
        _camera = camera;
        _cutGrass = grass;
    }
    void CheckForSolve();
    void OnSolved(Mover* mover);

    const std::vector<Mover*>& movers() const { return _movers; }
    const std::vector<Piece*>& pieces() const { return _pieces; }
    float defaultFov() const { return _defaultFov; }
    bool isInitialised() const { return _initialised; }
    // Ready for a tap: started, and every mover still in play is still and home (within 5 cm; a
    // bumped one has glided back). A mover that has left may still drive off: it is out of play.
    bool AtRest() const;
    vcam::VirtualCamera* boardCamera() const { return _camera.get(); }
    // Names of required references that are missing (empty when the board is complete).
    std::vector<std::string> MissingParts() const;
    // What Init would trip over, as "object: field: missing" for the board and the active movers
    // and pieces below it; empty when it can start.
    std::vector<std::string> ProblemsBeforeInit() const;

    void Update() override;
    void OnDestroy() override;

private:
    // The camera's field of view for the screen's shape; again on every screen change.
    void FitCamera();
    int _screenListener = 0;
    engine::Ref<vcam::VirtualCamera> _camera;
    engine::Ref<grass::GrassMesh> _cutGrass;
    // Raw pointers: the scene owns movers and pieces and destroys the board with them.
    std::vector<Piece*> _pieces;
    std::vector<Mover*> _movers;
    float _defaultFov = 0;
    bool _initialised = false;
    int _grassUpdateFrom = -1;  // frame from which the grass is updated
};

}  // namespace hayfield
