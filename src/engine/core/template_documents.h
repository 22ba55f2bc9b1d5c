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
        nesting_.clear();
    }
    // The document when the file was read already, else null.
    const nlohmann::json* find(const std::filesystem::path& file) const;

    // How deep the templates of a built template nest, itself counted (1 for one that places no
    // other): the loader copies a built template only where the nesting stays within its limit.
    // 0 for a template not built yet.
    void setNesting(std::string templateName, int levels) { nesting_[std::move(templateName)] = levels; }
    int nesting(const std::string& templateName) const {
        auto it = nesting_.find(templateName);
        return it == nesting_.end() ? 0 : it->second;
    }

private:
    std::unordered_map<std::string, std::unique_ptr<const nlohmann::json>> documents_;
    std::unordered_map<std::string, int> nesting_;
};

}  // namespace ts
