#pragma once
// LevelSource: sits on a board object and expands its level file when the board first becomes
// active, so only the board in play is built.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine { template <class T> class TypeBuilder; }

namespace hayfield {

class LevelSource : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<LevelSource>& b);
    void Awake() override;
    const std::string& levelFile() const { return _levelFile; }
    void SetLevelFile(std::string f) { _levelFile = std::move(f); }
    // The file read: an asset path under the asset root, an absolute one as it stands.
    std::string filePath() const;
    bool built() const { return _built; }
    const std::string& levelName() const { return _levelName; }
    // Why the level was refused ("line 3: what", "MoverA: _trail: missing"); empty when built.
    const std::vector<std::string>& problems() const { return _problems; }
    // Builds now if not built yet; false (with the reasons logged) when the level is refused.
    bool Build();

private:
    std::string _levelFile;  // asset path, e.g. "Levels/01-first-drive.level"
    std::string _levelName;
    std::vector<std::string> _problems;
    bool _built = false;
    bool _tried = false;
};

}  // namespace hayfield
