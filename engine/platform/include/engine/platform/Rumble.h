#pragma once
// Rumble: the simple rumble of a force-feedback device (a phone's motor, a game pad) through the
// platform's haptic API.
#include <memory>
#include <string>

namespace engine {

class Rumble {
public:
    // The first present device that can rumble, ready to play; nullptr when there is none.
    static std::unique_ptr<Rumble> OpenFirst();
    ~Rumble();
    Rumble(const Rumble&) = delete;
    Rumble& operator=(const Rumble&) = delete;

    // One rumble at `strength` (0..1) for `milliseconds`; a new one replaces the last.
    void Play(float strength, int milliseconds);
    const std::string& name() const { return _name; }

private:
    Rumble(void* device, std::string name) : _device(device), _name(std::move(name)) {}
    [[maybe_unused]] void* _device;  // the platform's handle (none in the browser)
    std::string _name;
};

}  // namespace engine
