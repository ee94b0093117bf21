/*
 * Translates key codes to names and back through one table indexed by the code's value.
 * KeyCodeName indexes the table, KeyCodeFromName searches it, and a static initialiser registers
 * the enum with KeyCodeName so that fields can be written by name.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <string>

#include "engine/core/serialize/FieldCodec.h"

namespace engine {

namespace {
const std::array<std::string_view, static_cast<size_t>(KeyCode::Count)>& Names() {
    // Built on the first call, so it is ready even when used during static initialisation. The
    // views point at string literals, which live as long as the program.
    static const auto names = [] {
        std::array<std::string_view, static_cast<size_t>(KeyCode::Count)> n{};
        static const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                        "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
        static const char* digits[] = {"Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
                                       "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9"};
        static const char* fkeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
        n[0] = "None";
        // These loops rely on A to Z, Alpha0 to Alpha9 and F1 to F12 being consecutive in the
        // enum: Alpha0 + 7 must be Alpha7.
        for (int i = 0; i < 26; ++i) n[static_cast<size_t>(KeyCode::A) + static_cast<size_t>(i)] = letters[i];
        for (int i = 0; i < 10; ++i) n[static_cast<size_t>(KeyCode::Alpha0) + static_cast<size_t>(i)] = digits[i];
        for (int i = 0; i < 12; ++i) n[static_cast<size_t>(KeyCode::F1) + static_cast<size_t>(i)] = fkeys[i];
        auto set = [&](KeyCode k, const char* s) { n[static_cast<size_t>(k)] = s; };
        set(KeyCode::Space, "Space");
        set(KeyCode::Return, "Return");
        set(KeyCode::Escape, "Escape");
        set(KeyCode::Backspace, "Backspace");
        set(KeyCode::Tab, "Tab");
        set(KeyCode::UpArrow, "UpArrow");
        set(KeyCode::DownArrow, "DownArrow");
        set(KeyCode::LeftArrow, "LeftArrow");
        set(KeyCode::RightArrow, "RightArrow");
        set(KeyCode::LeftShift, "LeftShift");
        set(KeyCode::RightShift, "RightShift");
        set(KeyCode::LeftControl, "LeftControl");
        set(KeyCode::RightControl, "RightControl");
        set(KeyCode::LeftAlt, "LeftAlt");
        set(KeyCode::RightAlt, "RightAlt");
        return n;
    }();
    return names;
}
}  // namespace

// A linear search for the exact spelling, so "leftshift" does not match "LeftShift". It starts at
// 1 because None is also the answer for a failed search.
KeyCode KeyCodeFromName(std::string_view name) {
    const auto& n = Names();
    for (size_t i = 1; i < n.size(); ++i)
        if (n[i] == name) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

std::string_view KeyCodeName(KeyCode k) {
    // A negative code turns into a huge index and so gets "None" as well.
    auto i = static_cast<size_t>(k);
    return i < Names().size() ? Names()[i] : "None";
}

namespace {
// Key fields are written by name in scenes ("_executeKey": "LeftShift").
const bool registered = [] {
    // Ends at Count - 1, because Count is the table size and not a key.
    RegisterEnum(static_cast<KeyCode>(0), static_cast<KeyCode>(static_cast<int>(KeyCode::Count) - 1), KeyCodeName);
    return true;
}();
}  // namespace

}  // namespace engine
