#pragma once
// Base of everything a scene owns. Destroy is deferred to the end of the frame; a Ref to a
// destroyed object reads empty from then on.
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

class GameObject;
class Transform;
class Prefab;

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
    // The id the next object will get, and moving it on: code that reuses objects where it used
    // to make them skips the ids they took, so later objects keep theirs (ids seed effects and
    // order physics pairs).
    static int NextInstanceId();
    static void SkipInstanceIds(int count);
    const std::shared_ptr<detail::Life>& life() const { return _life; }
    // True once Destroy was called (the object still exists until the end of the frame).
    bool IsDestroying() const { return _destroying; }

    // Marks a GameObject (with its children) or a Component for destruction at the end of the frame.
    static void Destroy(Object* obj);
    static void Destroy(Object& obj) { Destroy(&obj); }
    // Moves a root GameObject (or a component's object) out of its scene so scene loads keep it.
    static void DontDestroyOnLoad(Object* obj);
    // Deep copy of an object tree with its components; references inside the copy point into the
    // copy. Under `parent` the copy keeps the original's local pose, else its world pose.
    static GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
    static GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    static GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab, Transform* parent = nullptr);
    // Loads the template at `templatePath` ("Prefabs/Mover") and copies it; nullptr if it fails.
    static GameObject* Instantiate(const std::string& templatePath, Transform* parent = nullptr);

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
