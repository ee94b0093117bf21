#include "engine/ui/UIEvent.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace engine {

int UIEvent::AddListener(std::function<void()> fn) {
    int id = _nextId++;
    _listeners.push_back({id, std::move(fn)});
    return id;
}

void UIEvent::RemoveListener(int id) {
    std::erase_if(_listeners, [id](const Listener& l) { return l.id == id; });
}

void UIEvent::RemoveAllListeners() { _listeners.clear(); }

void UIEvent::Invoke() {
    // A copy: listeners may add or remove listeners (or destroy the button) while running.
    auto listeners = _listeners;
    for (auto& l : listeners)
        if (l.fn) Runtime::Guard("UI event listener", l.fn);
}

}  // namespace engine
