#pragma once
// The command line of hayfield: flags into a definition struct, with a readable error.
#include <optional>
#include <string>
#include <vector>

namespace hayfield {

struct CommandLine {
    bool headless = false;
    bool noRender = false;       // headless without GL, even for a screenshot request
    bool mute = false;
    bool physicsDebug = false;   // list the scene's colliders and layers once at start
    bool dev = false;            // developer mode (also on by default in development builds)
    bool help = false;
    bool version = false;        // print the version and exit
    int frames = -1;             // headless: frames to run (default 600); windowed: quit after N
    float step = 1.0f / 60.0f;   // headless frame step, seconds
    std::string scene = "Ingame";
    int width = 540, height = 960;
    bool hasSafeArea = false;     // --safe-area x,y,w,h: pixels, origin bottom left (a simulated notch)
    float safeArea[4] = {0, 0, 0, 0};
    unsigned seed = 0;
    bool seedGiven = false;
    std::string dataDir;
    std::string assets;
    std::string trace;
    std::string screenshot;
    int screenshotFrame = -1;    // -1: the last frame
    std::string inputScript;
    std::string video;           // H.264 MP4 of every rendered frame; empty: none
    int videoFps = 60;           // the video's frame rate, and the game's step (1 / fps) while capturing
    std::string level;           // play one level file instead of the scene's list
    std::vector<std::string> taps;  // mover ids to tap in turn; exit 0 on the clear, 1 without it
};

// Parses argv[1..]; on a bad flag or value returns nullopt and sets `error`.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
const char* CommandLineHelp();
// "hayfield 0.3.0": the program and the project's version.
const char* VersionText();

}  // namespace hayfield
