#pragma once
// Shader warm-up. A software driver builds machine code for each combination of program and
// draw state at the first draw that uses it, tens of milliseconds each. Here a frame's draws are
// first recorded without drawing (their states kept once each), then each state is drawn once
// into a small target of the same formats on contexts that share objects with the attached one,
// in parallel; a driver that caches what it built across contexts has it ready for the real
// frame. A state that does not match exactly only costs its build at the real draw, as before.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/gpu/Device.h"

namespace engine::gpu {

// What a draw asks of the driver beyond its data: names of shared objects, layouts and formats.
struct DrawState {
    struct Attribute {
        unsigned buffer = 0;
        int components = 0;
        unsigned type = 0;
        bool normalized = false, integer = false;
        int stride = 0;
        size_t offset = 0;
        unsigned divisor = 0;
        bool operator==(const Attribute&) const = default;
    };
    // A framebuffer attachment: none (kind 0), a renderbuffer or a texture, of a sized format.
    struct Attachment {
        unsigned kind = 0, format = 0;
        bool operator==(const Attachment&) const = default;
    };
    static constexpr int ATTRIBUTES = 16, UNITS = 8;
    unsigned program = 0;
    RenderState state;
    uint32_t enabled = 0;  // bit per attribute location read from an array
    Attribute attributes[ATTRIBUTES];
    unsigned indexBuffer = 0;
    unsigned textures[UNITS] = {};  // 2D texture per unit
    Attachment color, depth;
    int samples = 0;
    bool instanced = false;
    size_t firstIndex = 0;
    bool operator==(const DrawState&) const = default;
};

// While recording, draws and clears are not sent; each draw's state is kept (once).
void BeginRecording();
std::vector<DrawState> EndRecording();
bool recording();

// Draws states into small targets on the context current on this thread (one that shares
// objects with the one the states were recorded in); its own objects go with it.
class StateReplay {
public:
    StateReplay();
    ~StateReplay();
    StateReplay(const StateReplay&) = delete;
    StateReplay& operator=(const StateReplay&) = delete;
    // False when an object is gone or the target cannot be made (left to the real draw).
    bool Draw(const DrawState& s);

private:
    struct Objects;
    std::unique_ptr<Objects> _objects;
};

// After replaying on the attached context: send everything again on the next use.
void ForgetState();

// Contexts that share objects with the attached one, on threads of their own. The platform sets
// it where it can make them (attaching or detaching a context clears it): `run(n, job)` calls
// job(0..n-1), each on its own thread with such a context current, and job(n) on the calling
// thread, and returns when all have finished; `spareCores` is how many threads besides the
// caller's can run at once.
using SharedContextRunner = std::function<void(int, const std::function<void(int)>&)>;
void SetSharedContextRunner(SharedContextRunner run, int spareCores);
const SharedContextRunner& sharedContextRunner();
int spareCores();

}  // namespace engine::gpu
