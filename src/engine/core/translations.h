#pragma once
// The texts the player reads, in every language the game offers: one table in the level data
// (data/translations.json) from a text's key to its wording per language. A text element names its
// key; the game sets the current language by its number and every keyed text follows. A key with
// no wording in the current language shows the fallback language's (English), and the check of
// the level data lists every such gap.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ts {

class Translations {
public:
    struct Language {
        int number = 0;      // the number the game stores for it (1 and above)
        std::string code;    // "en", "de", ...
        std::string name;    // as the language calls itself
    };

    // Reads the table; a missing file gives an empty table (every key then shows its own text).
    static Translations load(const std::filesystem::path& file, std::vector<std::string>& errors);

    const std::vector<Language>& languages() const { return languages_; }
    const std::string& fallbackCode() const { return fallback_; }
    // Chooses the language by its number; an unknown number (0: none chosen yet) shows the fallback.
    void setLanguage(int number);
    int language() const { return language_; }
    const std::string& languageCode() const { return code_; }
    // Raised at every change of language, so that what shows a text knows to look again.
    std::uint64_t version() const { return version_; }

    bool has(std::string_view key) const { return texts_.find(key) != texts_.end(); }
    // The wording of a key in the current language, else in the fallback language; null for a key
    // the table does not know.
    const std::string* find(std::string_view key) const;
    // The wording of a key, or `orElse` for a key the table does not know.
    std::string text(std::string_view key, std::string_view orElse) const;

    // Every key that lacks a wording in one of the languages, one line each.
    std::vector<std::string> problems() const;

    // For tests and tools: adds or replaces one wording.
    void set(const std::string& key, const std::string& code, std::string wording);
    void addLanguage(Language language) { languages_.push_back(std::move(language)); }

private:
    std::string where_ = "translations.json";
    std::vector<Language> languages_;
    std::string fallback_ = "en";
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> texts_;
    int language_ = 0;
    std::string code_ = "en";
    std::uint64_t version_ = 0;
};

}  // namespace ts
