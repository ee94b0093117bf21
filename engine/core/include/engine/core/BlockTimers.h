#pragma once
// BlockTimers: named timing scopes, summed per frame and kept for the last HISTORY frames; the
// debug overlay shows them. The frame loop times its own phases (input, physics, update, tweens,
// late update, render, and the whole frame); any code can add a block of its own:
//     static const int id = timers.Id("grass");  BlockTimers::Scope s(timers, id);
// One per runtime: engine::Runtime::Get().Service<BlockTimers>(). On in developer mode; a scope
// costs two clock reads when on and a branch when off, and nothing allocates after Id().
#include <array>
#include <chrono>
#include <string>
#include <string_view>

namespace engine {

class BlockTimers {
public:
    static constexpr int HISTORY = 120;
    static constexpr int MAX_BLOCKS = 16;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool on) { _enabled = on; }

    // The id of a block, registered on first use; -1 once MAX_BLOCKS names are taken.
    int Id(std::string_view name);
    int blockCount() const { return _count; }
    const std::string& Name(int id) const { return _names.at(static_cast<size_t>(id)); }

    // Adds time to a block in the frame now running.
    void Add(int id, double milliseconds) {
        if (id >= 0 && id < _count) _current[static_cast<size_t>(id)] += milliseconds;
    }
    // Closes the frame: its sums become the newest entry of the history (the frame loop calls it).
    void EndFrame();

    // Closed frames held, at most HISTORY.
    int frames() const { return _frames; }
    // A block's milliseconds `ago` closed frames back (0: the last one); 0 outside the history.
    float Milliseconds(int id, int ago = 0) const;
    // Mean and largest over the history.
    float Average(int id) const;
    float Max(int id) const;

    class Scope {
    public:
        Scope(BlockTimers& timers, int id) : _timers(timers), _id(id), _on(timers._enabled) {
            if (_on) _start = std::chrono::steady_clock::now();
        }
        ~Scope() {
            if (_on)
                _timers.Add(_id, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _start).count());
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        BlockTimers& _timers;
        int _id;
        bool _on;
        std::chrono::steady_clock::time_point _start;
    };

private:
    bool _enabled = false;
    int _count = 0, _head = -1, _frames = 0;
    std::array<std::string, MAX_BLOCKS> _names;
    std::array<double, MAX_BLOCKS> _current{};
    std::array<std::array<float, HISTORY>, MAX_BLOCKS> _history{};
};

}  // namespace engine
