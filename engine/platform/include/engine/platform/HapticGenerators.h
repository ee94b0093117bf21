#pragma once
// HapticGenerators: a phone's haptic feedback generators (impacts and selection ticks), as the
// iOS platform layer offers them. Tests give a stand-in that records the calls.
#include <memory>

namespace engine {

class HapticGenerators {
public:
    enum class Impact { Medium, Heavy };
    virtual ~HapticGenerators() = default;
    virtual void Prepare() = 0;
    virtual void ImpactOccurred(Impact impact) = 0;
    virtual void SelectionChanged() = 0;
    virtual void Release() = 0;

#if defined(__APPLE__)
    // The device's generators; the iOS platform layer defines it.
    static std::unique_ptr<HapticGenerators> CreateForDevice();
#endif
};

}  // namespace engine
