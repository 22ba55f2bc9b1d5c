/*
 * Reads a template file on its first request, keeps the parsed object under its path string and
 * answers later requests from memory.
 */
#include "engine/core/template_documents.h"

#include "engine/core/json_file.h"

namespace ts {

const nlohmann::json* TemplateDocuments::get(const std::filesystem::path& file, std::vector<std::string>& errors) {
    const std::string key = file.string();
    if (auto it = documents_.find(key); it != documents_.end()) return it->second.get();
    auto doc = readJsonFile(file, errors);
    if (!doc) return nullptr;
    if (!doc->is_object()) {
        errors.push_back(key + ": a template file holds one object");
        return nullptr;
    }
    auto& kept = documents_[key];
    // Held through a pointer of its own, so the address handed out survives a rehash of the map
    // until clear().
    kept = std::make_unique<const nlohmann::json>(std::move(*doc));
    return kept.get();
}

const nlohmann::json* TemplateDocuments::find(const std::filesystem::path& file) const {
    auto it = documents_.find(file.string());
    return it == documents_.end() ? nullptr : it->second.get();
}

}  // namespace ts
