#pragma once
// Base of everything a scene owns. Destroy is deferred to the end of the frame; a Ref to a
// destroyed object reads empty from then on.
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

namespace detail {
struct Life {
    bool alive = true;
};
}  // namespace detail

// Thrown when code reaches through an empty Ref; the frame loop logs it and goes on.
class NullReferenceException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return _instanceId; }
    const std::shared_ptr<detail::Life>& life() const { return _life; }
    // True once Destroy was called (the object still exists until the end of the frame).
    bool IsDestroying() const { return _destroying; }

    // Marks a GameObject (with its children) or a Component for destruction at the end of the frame.
    static void Destroy(Object* obj);
    static void Destroy(Object& obj) { Destroy(&obj); }
    // Moves a root GameObject (or a component's object) out of its scene so scene loads keep it.
    static void DontDestroyOnLoad(Object* obj);

protected:
    friend class GameObject;
    friend class Scene;
    friend class Runtime;
    void MarkDead() { _life->alive = false; }
    bool _destroying = false;

private:
    int _instanceId;
    std::shared_ptr<detail::Life> _life;
};

}  // namespace engine
