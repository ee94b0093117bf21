#pragma once
// TextAsset: the text of an asset file (.txt, .json, .csv, ...), loaded with Resources::Load<TextAsset>.
#include <string>

namespace engine {

class TextAsset {
public:
    TextAsset(std::string path, std::string text) : _path(std::move(path)), _text(std::move(text)) {}
    const std::string& text() const { return _text; }
    // Asset path without extension.
    const std::string& path() const { return _path; }

private:
    std::string _path;
    std::string _text;
};

}  // namespace engine
