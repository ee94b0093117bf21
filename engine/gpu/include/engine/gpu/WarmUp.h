#pragma once
// Shader warm-up. A software driver builds machine code for each combination of program and
// draw state at the first draw that uses it, tens of milliseconds each. Here a frame's draws are
// first recorded without drawing (their states kept once each), and each state is drawn once
// into a small target of the same formats on contexts that share objects with the attached one,
// in parallel and while the recording goes on; a driver that caches what it built across
// contexts has it ready for the real frame. A state that does not match exactly only costs its
// build at the real draw, as before.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/gpu/Device.h"

namespace engine::gpu {

// What a draw asks of the driver beyond its data: the program, and the layouts and formats of
// everything else. The driver's variants depend on those, not on which buffers and textures, so
// a replay draws from stand-ins of its own and shares nothing with the recorded draw but the
// program (the rehearsal can go on changing its objects while states are replayed).
struct DrawState {
    struct Attribute {
        unsigned buffer = 0;  // which of the draw's buffers: 1, 2, ... in the order first read
        int components = 0;
        unsigned type = 0;
        bool normalized = false, integer = false;
        int stride = 0;
        size_t offset = 0;
        unsigned divisor = 0;
        bool operator==(const Attribute&) const = default;
    };
    // A 2D texture: sized format (0: none), size, mip levels and sampling parameters.
    struct Texture {
        unsigned format = 0;
        int width = 0, height = 0, levels = 0;
        int minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0, compareMode = 0, compareFunc = 0;
        int swizzle[4] = {};
        int baseLevel = 0, maxLevel = 0;
        bool operator==(const Texture&) const = default;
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
    Texture textures[UNITS];  // per unit
    Attachment color, depth;
    int samples = 0;
    bool instanced = false;
    bool operator==(const DrawState&) const = default;
};

// While recording, draws and clears are not sent; each distinct draw state is handed to `sink`
// (on this thread) as it is first met. EndRecording gives them all.
void BeginRecording(std::function<void(const DrawState&)> sink);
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
    // False when the program is gone or the target cannot be made (left to the real draw).
    bool Draw(const DrawState& s);

private:
    struct Objects;
    std::unique_ptr<Objects> _objects;
};

// After replaying on the attached context: send everything again on the next use.
void ForgetState();

// Threads with contexts that share objects with the attached one. The platform sets it where it
// can make them (attaching or detaching a context clears it): `start(job)` runs job on a thread
// of its own with such a context current (job(false) and no context when none can be made) and
// returns the thread to join; `spareCores` is how many threads besides the caller's can run at
// once.
using SharedContextStarter = std::function<std::thread(std::function<void(bool)>)>;
void SetSharedContextStarter(SharedContextStarter start, int spareCores);
const SharedContextStarter& sharedContextStarter();
int spareCores();

}  // namespace engine::gpu
