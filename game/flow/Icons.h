#pragma once
// Icons drawn at first use from distance fields (no image files to ship): white shapes with a soft
// edge, tinted by the Image that shows them.
#include <memory>

namespace engine {
class Texture2D;
}

namespace hayfield::icons {

// A circular arrow: restart.
std::shared_ptr<engine::Texture2D> Restart();
// A pointing hand, the fingertip at the top centre; white with a dark outline.
std::shared_ptr<engine::Texture2D> Hand();

}  // namespace hayfield::icons
