// Sound clips: WAV (and whatever else libsndfile recognises) decoded from memory.
#include "engine/audio/AudioClip.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hffuzz::Quiet();
    if (auto clip = engine::AudioClip::FromMemory(data, size, "fuzz.wav")) (void)clip->length();
    return 0;
}
