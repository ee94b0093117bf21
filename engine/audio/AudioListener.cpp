/*
 * Forwards the listener's static volume and pause calls to the current AudioSystem, which holds
 * both values, so they work without any listener instance.
 */
#include "AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/serialize/TypeRegistry.h"

namespace engine {

float AudioListener::volume() { return AudioSystem::Get().masterVolume(); }
void AudioListener::SetVolume(float volume) { AudioSystem::Get().SetMasterVolume(volume); }
bool AudioListener::pause() { return AudioSystem::Get().paused(); }
void AudioListener::SetPause(bool paused) { AudioSystem::Get().SetPaused(paused); }

HF_REGISTER_COMPONENT(AudioListener)

}  // namespace engine
