#pragma once
// The template files of one game run, each read and parsed once however many copies a scene makes
// of it (a menu places the same button template several times; a level, hundreds of cubes).
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace ts {

class TemplateDocuments {
public:
    // The document of a template file (a JSON object), or null with its problem added to `errors`. A
    // file that could not be used is not kept: the next use reads it again.
    const nlohmann::json* get(const std::filesystem::path& file, std::vector<std::string>& errors);
    // Forgets every document (the files changed on disk). Nothing may be building from them.
    void clear() { documents_.clear(); }
    // The document when the file was read already, else null.
    const nlohmann::json* find(const std::filesystem::path& file) const;

private:
    std::unordered_map<std::string, std::unique_ptr<const nlohmann::json>> documents_;
};

}  // namespace ts
