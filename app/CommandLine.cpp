/*
 * Turns the argument list into a filled CommandLine, or into nothing plus one line of error text
 * for the caller to print. A single left-to-right pass matches each argument against the known
 * flags, takes the next argument as the value where a flag needs one, and checks numeric values on
 * the spot. Rules that join several flags wait until the pass is over, so flags may come in any
 * order. Parsing stops at the first error, and a flag given twice keeps its last value.
 */
#include "app/CommandLine.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace hayfield {

namespace {
// The whole text must be one decimal number: from_chars skips no spaces and takes no plus sign,
// and the end check turns down trailing characters. For "12x" it writes 12 to out and still
// returns false, so out counts only on true. Empty text and numbers too large for int fail through
// ec.
bool ParseInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
// stof throws on text that is no number and on values outside the range of float; the catch turns
// both into false. It also reads "inf" and "nan", which isfinite turns down: nan would otherwise
// slip past checks such as step <= 0, because such comparisons are false for it.
bool ParseFloat(const std::string& s, float& out) {
    try {
        size_t used = 0;
        out = std::stof(s, &used);
        // For "0.5s" stof reads 3 of the 4 characters, so used differs from the size and the text
        // is refused.
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}
}  // namespace

// The defaults in this text are typed by hand; change them together with the initialisers in
// CommandLine and the 600 set in ParseCommandLine.
const char* CommandLineHelp() {
    return "usage: hayfield [flags]\n"
           "  --headless             no window, no audio device, fixed frame step\n"
           "  --frames N             run N frames, then exit (headless default 600)\n"
           "  --step SECONDS         headless frame step (default 0.016667)\n"
           "  --scene NAME           scene to start (default Ingame)\n"
           "  --level FILE           play this level file instead of the scene's boards\n"
           "  --taps \"A,C,B\"         tap these movers in turn, each once the board is still; exit 0 on\n"
           "                         the clear, 1 when it does not come within --frames\n"
           "  --size WxH             window / render size in pixels (default 540x960)\n"
           "  --safe-area X,Y,W,H    simulate a notch: the safe area in pixels, origin bottom left\n"
           "  --seed N               seed of the random generator (default: from the clock)\n"
           "  --data-dir DIR         folder of the stored settings and logs\n"
           "  --assets DIR           asset root (default: found next to the binary or in the source tree)\n"
           "  --trace FILE           write engine events as JSON lines\n"
           "  --screenshot FILE      write a PNG of the last frame (or of --screenshot-frame N)\n"
           "  --screenshot-frame N   frame to capture\n"
           "  --input-script FILE    feed pointer and key events from a JSON script, or replay a\n"
           "                         pointer recording (with --level: exit 0 when the board clears,\n"
           "                         1 when it does not; 3 when the file is refused)\n"
           "  --video FILE           encode every rendered frame into an H.264 MP4 (the game steps by\n"
           "                         1 / --video-fps, in the window too); 3 when it cannot be written\n"
           "  --video-fps N          frame rate of --video (default 60)\n"
           "  --no-render            headless without any GL context\n"
           "  --mute                 no sound in the window\n"
           "  --dev                  developer mode: developer keys, buttons and the debug overlay\n"
           "  --physics-debug        list every collider of the scene with its layer once at start\n"
           "                         (log lines and a PhysicsColliders trace event); in\n"
           "                         developer mode it also opens the debug overlay\n"
           "  --version              print the version\n"
           "  --help                 this text\n";
}

// HF_VERSION has to be a string literal, since it is joined to its neighbours at compile time. The
// newline is included because main prints the text as it is.
const char* VersionText() { return "hayfield " HF_VERSION "\n"; }

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine c;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advancing i here makes the loop skip the value afterwards, while a still refers to the
        // flag for the message. Whatever follows is taken, even with leading dashes, so "--frames
        // -5" reaches the range check of --frames.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = fmt::format("{} needs a value", a);
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            c.headless = true;
        } else if (a == "--no-render") {
            c.noRender = true;
        } else if (a == "--physics-debug") {
            c.physicsDebug = true;
        } else if (a == "--mute") {
            c.mute = true;
        } else if (a == "--dev") {
            c.dev = true;
        } else if (a == "--help" || a == "-h") {
            c.help = true;
        } else if (a == "--version") {
            c.version = true;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            // Negative counts are refused, which leaves the initial -1 to mean that the flag was
            // not given.
            if (!ParseInt(v, c.frames) || c.frames < 0) {
                error = fmt::format("--frames: '{}' is not a whole number >= 0", v);
                return std::nullopt;
            }
        } else if (a == "--screenshot-frame") {
            if (!value(v)) return std::nullopt;
            // 0 is refused because RunGame turns the unset -1 into 0, so a frame 0 could not be
            // told from no choice.
            if (!ParseInt(v, c.screenshotFrame) || c.screenshotFrame < 1) {
                error = fmt::format("--screenshot-frame: '{}' is not a frame number >= 1", v);
                return std::nullopt;
            }
        } else if (a == "--step") {
            if (!value(v)) return std::nullopt;
            if (!ParseFloat(v, c.step) || c.step <= 0 || c.step > 1) {
                error = fmt::format("--step: '{}' is not a number of seconds in (0, 1]", v);
                return std::nullopt;
            }
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            auto x = v.find('x');
            // "540x960" splits at index 3 into "540" and "960". A missing side is empty text,
            // which ParseInt refuses, and the limits are compared only after both sides have
            // parsed.
            if (x == std::string::npos || !ParseInt(v.substr(0, x), c.width) || !ParseInt(v.substr(x + 1), c.height) ||
                c.width < 16 || c.height < 16 || c.width > 8192 || c.height > 8192) {
                error = fmt::format("--size: '{}' is not WIDTHxHEIGHT (16..8192 each)", v);
                return std::nullopt;
            }
        } else if (a == "--safe-area") {
            if (!value(v)) return std::nullopt;
            std::vector<std::string> parts;
            // Splits at each comma and keeps empty pieces, so "0,40,540,900" gives four parts
            // while a trailing comma gives a fifth, empty one and fails the count below.
            for (size_t from = 0;;) {
                size_t comma = v.find(',', from);
                parts.push_back(v.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
                if (comma == std::string::npos) break;
                from = comma + 1;
            }
            bool ok = parts.size() == 4;
            for (size_t i = 0; ok && i < 4; ++i) ok = ParseFloat(parts[i], c.safeArea[i]) && c.safeArea[i] >= 0;
            if (!ok || c.safeArea[2] <= 0 || c.safeArea[3] <= 0) {
                error = fmt::format("--safe-area: '{}' is not x,y,w,h in pixels (w and h > 0)", v);
                return std::nullopt;
            }
            c.hasSafeArea = true;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            int s = 0;
            // Read as a signed int, so the largest seed is 2147483647. seedGiven is what tells an
            // explicit seed of 0 from no flag.
            if (!ParseInt(v, s) || s < 0) {
                error = fmt::format("--seed: '{}' is not a whole number >= 0", v);
                return std::nullopt;
            }
            c.seed = static_cast<unsigned>(s);
            c.seedGiven = true;
        } else if (a == "--scene") {
            if (!value(c.scene)) return std::nullopt;
        } else if (a == "--level") {
            if (!value(c.level)) return std::nullopt;
        } else if (a == "--taps") {
            if (!value(v)) return std::nullopt;
            // A second --taps replaces the first list instead of adding to it. Within one list
            // order and repeats are kept, so "A,A" taps the same mover twice.
            c.taps.clear();
            size_t from = 0;
            while (from <= v.size()) {
                size_t comma = v.find(',', from);
                std::string id = v.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
                id.erase(0, id.find_first_not_of(' '));
                // For a blank piece the line above has already erased everything; find_last_not_of
                // then returns npos, and npos + 1 wraps to 0, a valid position in the empty
                // string. The size check below refuses it.
                id.erase(id.find_last_not_of(' ') + 1);
                if (id.size() != 1 || id[0] < 'A' || id[0] > 'Z') {
                    error = fmt::format("--taps: '{}' is not a mover id (A..Z, separated by commas)", id);
                    return std::nullopt;
                }
                c.taps.push_back(id);
                if (comma == std::string::npos) break;
                from = comma + 1;
            }
        } else if (a == "--data-dir") {
            if (!value(c.dataDir)) return std::nullopt;
        } else if (a == "--assets") {
            if (!value(c.assets)) return std::nullopt;
        } else if (a == "--trace") {
            if (!value(c.trace)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(c.screenshot)) return std::nullopt;
        } else if (a == "--input-script") {
            if (!value(c.inputScript)) return std::nullopt;
        } else if (a == "--video") {
            if (!value(c.video)) return std::nullopt;
            // An empty name stands for no video in the rest of the program, so accepting one here
            // would drop the request silently.
            if (c.video.empty()) {
                error = "--video needs a file name";
                return std::nullopt;
            }
        } else if (a == "--video-fps") {
            if (!value(v)) return std::nullopt;
            // The lower bound also keeps RunGame from dividing by zero when it sets the frame step
            // to 1 / videoFps.
            if (!ParseInt(v, c.videoFps) || c.videoFps < 1 || c.videoFps > 240) {
                error = fmt::format("--video-fps: '{}' is not a frame rate of 1..240", v);
                return std::nullopt;
            }
        } else {
            error = fmt::format("unknown flag '{}' (see --help)", a);
            return std::nullopt;
        }
    }
    // Only an unset count is negative here, so an explicit --frames 0 stays 0. A windowed run
    // keeps -1.
    if (c.headless && c.frames < 0) c.frames = 600;
    if (!c.video.empty() && c.noRender) {
        error = "--video needs rendering; it cannot go with --no-render";
        return std::nullopt;
    }
    // Checked after the loop because --size may follow --safe-area. On the default 540x960,
    // "0,40,540,900" ends at 940 and passes, while "0,100,540,900" ends at 1000 and is refused;
    // touching the edge is allowed.
    if (c.hasSafeArea && (c.safeArea[0] + c.safeArea[2] > static_cast<float>(c.width) ||
                          c.safeArea[1] + c.safeArea[3] > static_cast<float>(c.height))) {
        error = fmt::format("--safe-area: {},{},{},{} does not lie inside the {}x{} screen", c.safeArea[0], c.safeArea[1],
                            c.safeArea[2], c.safeArea[3], c.width, c.height);
        return std::nullopt;
    }
    return c;
}

}  // namespace hayfield
