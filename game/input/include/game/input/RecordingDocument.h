#pragma once
// The recording document: one JSON object of both sample lists,
//   {"ClickRecords": [{"Time": 0, "IsLeftDown": false}, ...],
//    "MoveRecords": [{"Time": 0, "Viewport": {"x": 0.5, "y": 0.5}, "FixedPosition": {"x": 0.5, "y": 0.5}}, ...]}
// Reading is strict: every key, every type, times >= 0 and never decreasing.
#include <optional>
#include <string>

#include "game/input/MouseRecords.h"

namespace hayfield::recording {

std::string Write(const MouseRecords& records);
// nullopt with `error` = "<source>: <where>: <what is wrong>" when the text is not a valid document.
std::optional<MouseRecords> Parse(const std::string& text, const std::string& source, std::string& error);
// Whether a text has the outer shape of a recording document (a JSON object with "ClickRecords"),
// to tell it apart from other JSON input files; says nothing of its validity.
bool LooksLikeDocument(const std::string& text);

// Writes `text` to `path` whole or not at all: a temporary file beside it, flushed to disk, then
// renamed over it; folders are made as needed. False with `error` on failure.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error);
bool ReadFile(const std::string& path, std::string& text, std::string& error);

}  // namespace hayfield::recording

namespace hayfield::recording {

// A recording as an input script for the engine (see engine/input/InputScript.h): pointer moves,
// presses and releases at the samples' times, placed on the current screen from the fixed form,
// so a play recorded in the window drives the whole game when fed back as engine input.
std::string ToInputScript(const MouseRecords& records);

}  // namespace hayfield::recording
