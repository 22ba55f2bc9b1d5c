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
    void clear() {
        documents_.clear();
        depths_.clear();
    }
    // The document when the file was read already, else null.
    const nlohmann::json* find(const std::filesystem::path& file) const;

    // How deep a built template nests: the templates it places, itself counted (1 for one that
    // places none), and the levels of children below its root, those of the templates it places
    // included (0 for a root without children). The loader copies a built template only where both
    // stay within their limits. Zeros for a template not built yet.
    struct Depth {
        int templates = 0;
        int children = 0;
    };
    void setDepth(std::string templateName, Depth depth) { depths_[std::move(templateName)] = depth; }
    Depth depth(const std::string& templateName) const {
        auto it = depths_.find(templateName);
        return it == depths_.end() ? Depth{} : it->second;
    }

private:
    std::unordered_map<std::string, std::unique_ptr<const nlohmann::json>> documents_;
    std::unordered_map<std::string, Depth> depths_;
};

}  // namespace ts
