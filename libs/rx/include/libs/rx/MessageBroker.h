#pragma once
// MessageBroker: a hub on which receivers subscribe by message type and anyone publishes.
// Publish delivers synchronously, before it returns, to every current receiver of that type,
// in subscription order. Default() is the game's one hub (it lives as long as the runtime).
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "libs/rx/Observable.h"

namespace rx {

class MessageBroker {
public:
    MessageBroker() = default;
    MessageBroker(const MessageBroker&) = delete;
    MessageBroker& operator=(const MessageBroker&) = delete;

    static MessageBroker& Default();

    template <class T>
    void Publish(const T& message) {
        auto it = _subjects.find(std::type_index(typeid(T)));
        if (it == _subjects.end()) return;
        static_cast<detail::SubjectCore<T>*>(it->second.get())->Emit(message);
    }

    template <class T>
    Observable<T> Receive() {
        auto core = CoreFor<T>();
        return Observable<T>([core](ObserverPtr<T> o) { return core->Add(std::move(o)); });
    }

    template <class T>
    int ReceiverCount() const {
        auto it = _subjects.find(std::type_index(typeid(T)));
        return it == _subjects.end() ? 0 : std::static_pointer_cast<detail::SubjectCore<T>>(it->second)->ObserverCount();
    }

private:
    template <class T>
    std::shared_ptr<detail::SubjectCore<T>> CoreFor() {
        auto& slot = _subjects[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<detail::SubjectCore<T>>();
        return std::static_pointer_cast<detail::SubjectCore<T>>(slot);
    }
    std::unordered_map<std::type_index, std::shared_ptr<void>> _subjects;
};

}  // namespace rx
