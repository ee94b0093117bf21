// The iOS device's haptic generators (UIKit's feedback generators). Built by the iOS target only;
// the desktop build does not compile Objective-C++.
#import <UIKit/UIKit.h>

#include "engine/platform/HapticGenerators.h"

namespace engine {

namespace {

class DeviceHapticGenerators final : public HapticGenerators {
public:
    void Prepare() override {
        _medium = [[UIImpactFeedbackGenerator alloc] initWithStyle:UIImpactFeedbackStyleMedium];
        _heavy = [[UIImpactFeedbackGenerator alloc] initWithStyle:UIImpactFeedbackStyleHeavy];
        _selection = [[UISelectionFeedbackGenerator alloc] init];
        [_medium prepare];
        [_heavy prepare];
        [_selection prepare];
    }
    void ImpactOccurred(Impact impact) override {
        UIImpactFeedbackGenerator* g = impact == Impact::Heavy ? _heavy : _medium;
        [g impactOccurred];
        [g prepare];  // keeps the next one quick
    }
    void SelectionChanged() override {
        [_selection selectionChanged];
        [_selection prepare];
    }
    void Release() override {
        _medium = nil;
        _heavy = nil;
        _selection = nil;
    }

private:
    UIImpactFeedbackGenerator* _medium = nil;
    UIImpactFeedbackGenerator* _heavy = nil;
    UISelectionFeedbackGenerator* _selection = nil;
};

}  // namespace

std::unique_ptr<HapticGenerators> HapticGenerators::CreateForDevice() { return std::make_unique<DeviceHapticGenerators>(); }

}  // namespace engine
