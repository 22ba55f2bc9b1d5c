#pragma once
// Reads a JSON file with comments allowed; a problem becomes one line naming the file (and, where
// there is one, the line and column).
//
// Level data is read from files anyone can edit, so a document is checked before it is parsed:
// values nested deeper than kMaxJsonDepth, numbers too large for a double and files larger than
// kMaxJsonFileBytes are refused with a message, since no level needs them and the code that walks a
// document (copies, messages) recurses into its values.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ts {

inline constexpr int kMaxJsonDepth = 100;
inline constexpr std::size_t kMaxJsonFileBytes = 16u << 20;

std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, std::vector<std::string>& errors);
std::optional<nlohmann::json> parseJsonText(const std::string& text, const std::string& label,
                                            std::vector<std::string>& errors);

}  // namespace ts
