// Fonts: a face from memory, its metrics, kerning and a few baked glyphs.
#include "engine/ui/Font.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hffuzz::Quiet();
    auto font = engine::Font::FromMemory(std::vector<uint8_t>(data, data + size), "fuzz");
    if (!font) return 0;
    for (uint32_t cp : {uint32_t('L'), uint32_t('e'), uint32_t('7'), 0xE9u, 0x4E00u}) (void)font->GetGlyph(cp);
    (void)font->Kerning('A', 'V');
    return 0;
}
