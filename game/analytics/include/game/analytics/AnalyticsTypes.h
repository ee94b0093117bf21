#pragma once
// The words analytics event ids are made of.
#include <cstdint>
#include <string>

namespace hayfield {

enum class GameState : int32_t { None = 0, Start = 1, Play = 2, TimeOut = 3, GameOver = 4, Lose = 5, Clear = 6, Retry = 7, Finish = 8, Skip = 9, Pause = 10 };

enum class AdsType : int32_t { None = 0, Reward = 1, Interstitial = 2, Banner = 3, Rectangle = 4 };

// The declared name of a value; a value outside the list is written as its decimal number.
std::string ToString(GameState state);
std::string ToString(AdsType type);

}  // namespace hayfield
