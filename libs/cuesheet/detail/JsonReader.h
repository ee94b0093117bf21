#pragma once
// The library's files are read with engine::json_input (checked fields, capped parsing); these
// join its pieces for the library's loaders.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace cuesheet::detail {

// The JSON of a file; false with `error` naming the file and what is wrong.
bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error);
// Problems one per line.
std::string JoinProblems(const std::vector<std::string>& problems);

}  // namespace cuesheet::detail
