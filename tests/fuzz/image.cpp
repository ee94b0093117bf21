// Images: PNG bytes decoded into a texture.
#include "engine/render/Texture2D.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (auto t = engine::Texture2D::LoadFromMemory(data, size)) (void)t->GetPixel(t->width() - 1, t->height() - 1);
    return 0;
}
