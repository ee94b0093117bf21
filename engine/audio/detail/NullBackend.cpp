/*
 * Supplies the silent output AudioSystem falls back on when no device is wanted or none opens.
 * Playback commands do nothing here, and sounds still end on time because AudioSystem advances the
 * voices itself.
 */
#include "detail/AudioBackend.h"

namespace engine::detail {

namespace {
class NullBackend final : public AudioBackend {
public:
    std::string name() const override { return "null"; }
    bool isNull() const override { return true; }
    void Start(int, const std::shared_ptr<const AudioClip>&, double, float, float, bool) override {}
    void Stop(int) override {}
    void Pause(int) override {}
    void Resume(int) override {}
    void SetGain(int, float) override {}
    void SetPitch(int, float) override {}
    void SetLoop(int, bool) override {}
    void SetTime(int, double) override {}
    void SetMasterGain(float) override {}
};
}  // namespace

std::unique_ptr<AudioBackend> CreateNullBackend() { return std::make_unique<NullBackend>(); }

}  // namespace engine::detail
