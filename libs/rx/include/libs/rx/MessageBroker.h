#pragma once
// MessageBroker: a hub on which receivers subscribe by message type and anyone publishes.
// Publish delivers synchronously, before it returns, to every current receiver of that type,
// in subscription order. Default() is the game's one hub (it lives as long as the runtime).
#include <cstdint>
#include <memory>
#include <typeindex>
#include <typeinfo>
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
        if (auto* core = static_cast<detail::SubjectCore<T>*>(Find(typeid(T)))) core->Emit(message);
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
    // Hashing a type's name costs more than a delivery to a few receivers: recent types are
    // remembered by the address of their type_info (a type seen through another address, from
    // another library, just takes the map).
    void* Find(const std::type_info& type) {
        auto& hit = _recent[(reinterpret_cast<uintptr_t>(&type) >> 4) % RECENT];
        if (hit.type == &type) return hit.core;
        auto it = _subjects.find(std::type_index(type));
        if (it == _subjects.end()) return nullptr;
        hit = {&type, it->second.get()};
        return hit.core;
    }
    template <class T>
    std::shared_ptr<detail::SubjectCore<T>> CoreFor() {
        auto& slot = _subjects[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<detail::SubjectCore<T>>();
        return std::static_pointer_cast<detail::SubjectCore<T>>(slot);
    }
    // Subjects are never dropped while the broker lives, so _recent's pointers stay valid.
    std::unordered_map<std::type_index, std::shared_ptr<void>> _subjects;
    static constexpr size_t RECENT = 16;
    struct Recent {
        const std::type_info* type = nullptr;
        void* core = nullptr;
    };
    Recent _recent[RECENT];
};

}  // namespace rx
