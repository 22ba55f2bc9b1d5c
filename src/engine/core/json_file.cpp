#include "engine/core/json_file.h"

#include <fstream>
#include <sstream>

namespace ts {

std::optional<nlohmann::json> parseJsonText(const std::string& text, const std::string& label,
                                            std::vector<std::string>& errors) {
    try {
        return nlohmann::json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::parse_error& e) {
        // Turn the byte offset into a line and column.
        std::size_t line = 1, column = 1;
        const std::size_t end = std::min<std::size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
        for (std::size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = e.what();
        if (auto pos = what.find("syntax error while parsing value - "); pos != std::string::npos)
            what = what.substr(pos + 35);
        else if (auto p2 = what.find("]: "); p2 != std::string::npos)
            what = what.substr(p2 + 3);
        errors.push_back(label + ":" + std::to_string(line) + ":" + std::to_string(column) + ": syntax error: " + what);
        return std::nullopt;
    }
}

std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, std::vector<std::string>& errors) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back(file.string() + ": cannot read the file");
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        errors.push_back(file.string() + ": cannot read the file");
        return std::nullopt;
    }
    return parseJsonText(ss.str(), file.string(), errors);
}

}  // namespace ts
