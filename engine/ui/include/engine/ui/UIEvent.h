#pragma once
// UIEvent: an ordered list of listeners without arguments (a button's click).
#include <functional>
#include <vector>

namespace engine {

class UIEvent {
public:
    // Returns an id for RemoveListener.
    int AddListener(std::function<void()> fn);
    void RemoveListener(int id);
    void RemoveAllListeners();
    int listenerCount() const { return static_cast<int>(_listeners.size()); }
    // Calls every listener present when the call starts; one that throws is logged and skipped.
    void Invoke();

private:
    struct Listener {
        int id;
        std::function<void()> fn;
    };
    std::vector<Listener> _listeners;
    int _nextId = 1;
};

}  // namespace engine
