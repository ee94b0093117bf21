#pragma once
// HapticGenerators: the phone platform's haptic feedback generators as iOSVibrator drives them.
// The iOS platform layer provides the real one; tests give a stand-in that records the calls.
namespace hayfield {

class HapticGenerators {
public:
    enum class Impact { Medium, Heavy };
    virtual ~HapticGenerators() = default;
    virtual void Prepare() = 0;
    virtual void ImpactOccurred(Impact impact) = 0;
    virtual void SelectionChanged() = 0;
    virtual void Release() = 0;
};

}  // namespace hayfield
