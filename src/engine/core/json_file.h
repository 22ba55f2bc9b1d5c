#pragma once
// Reads a JSON file with comments allowed; a problem becomes one line naming the file (and for a
// syntax error the line and column).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ts {

std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, std::vector<std::string>& errors);
std::optional<nlohmann::json> parseJsonText(const std::string& text, const std::string& label,
                                            std::vector<std::string>& errors);

}  // namespace ts
