// The settings database: the input is settings.db in a data folder the game then opens, reads
// and writes.
#include "engine/core/PlayerPrefs.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto dir = hffuzz::Scratch() / "data";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    hffuzz::WriteFile(dir / "settings.db", data, size);
    auto o = hffuzz::Options();
    o.dataDir = dir.string();
    {
        auto rt = hffuzz::FreshRuntime(o);
        int level = engine::PlayerPrefs::GetInt("NormalStgaeTotalCount", 1);
        (void)engine::PlayerPrefs::GetString("Ingame");
        engine::PlayerPrefs::SetInt("NormalStgaeTotalCount", level + 1);
        engine::PlayerPrefs::Save();
    }
    return 0;
}
