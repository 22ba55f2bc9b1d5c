/*
 * Loads the table of wordings and answers lookups in the current language, then in the fallback.
 * load collects problems as lines in `errors` and carries on, so a partly bad table still gives
 * its usable entries. setLanguage turns a number into a code, find reads with that code, and
 * version_ tells those showing texts that a lookup may now differ. problems uses the same idea of
 * a missing wording as find.
 */
#include "engine/core/translations.h"

#include <algorithm>
#include <set>

#include "engine/core/json_file.h"

namespace ts {

Translations Translations::load(const std::filesystem::path& file, std::vector<std::string>& errors) {
    Translations t;
    t.where_ = file.string();
    std::error_code ec;
    // With the error code overload a path that cannot be queried counts as missing and does not
    // throw.
    if (!std::filesystem::exists(file, ec)) return t;
    auto doc = readJsonFile(file, errors);
    if (!doc) return t;
    const std::string& where = t.where_;
    if (!doc->is_object()) {
        errors.push_back(where + ": the table must be a JSON object");
        return t;
    }
    if (auto f = doc->find("fallback"); f != doc->end()) {
        if (f->is_string()) t.fallback_ = f->get<std::string>();
        else errors.push_back(where + ": \"fallback\" must be a language code");
    }
    std::set<int> numbers;
    std::set<std::string> codes;
    if (auto l = doc->find("languages"); l != doc->end() && l->is_array()) {
        for (const auto& entry : *l) {
            Language lang;
            if (!entry.is_object() || !entry.contains("number") || !entry["number"].is_number_integer() ||
                !entry.contains("code") || !entry["code"].is_string()) {
                errors.push_back(where + ": a language needs a whole \"number\" and a \"code\"");
                continue;
            }
            lang.number = entry["number"].get<int>();
            lang.code = entry["code"].get<std::string>();
            if (auto n = entry.find("name"); n != entry.end() && n->is_string()) lang.name = n->get<std::string>();
            // This and the two checks below only report; the language is still added, so one load
            // lists its further problems too.
            if (lang.number < 1) errors.push_back(where + ": language \"" + lang.code + "\" has a number below 1");
            if (!numbers.insert(lang.number).second)
                errors.push_back(where + ": language number " + std::to_string(lang.number) + " is used twice");
            if (!codes.insert(lang.code).second) errors.push_back(where + ": language \"" + lang.code + "\" is listed twice");
            t.languages_.push_back(std::move(lang));
        }
    } else {
        errors.push_back(where + ": \"languages\" must be a list");
    }
    // Without a single usable language there is nothing to compare the fallback with, so this
    // check is left out.
    if (!t.languages_.empty() && !codes.count(t.fallback_))
        errors.push_back(where + ": the fallback language \"" + t.fallback_ + "\" is not listed");
    if (auto x = doc->find("texts"); x != doc->end() && x->is_object()) {
        for (const auto& [key, wordings] : x->items()) {
            if (!wordings.is_object()) {
                errors.push_back(where + ": text \"" + key + "\" must map language codes to wordings");
                continue;
            }
            // The row is made before its wordings are read, so a key with an empty object is still
            // known to has() and shows up in problems().
            auto& row = t.texts_[key];
            for (const auto& [code, wording] : wordings.items()) {
                if (!wording.is_string()) {
                    errors.push_back(where + ": text \"" + key + "\", \"" + code + "\" must be a string");
                    continue;
                }
                if (!codes.count(code))
                    errors.push_back(where + ": text \"" + key + "\" has a wording in \"" + code +
                                     "\", which is not a language of the game");
                row[code] = wording.get<std::string>();
            }
        }
    } else {
        errors.push_back(where + ": \"texts\" must be an object of keys");
    }
    // language_ stays 0 here, so lookups work in the fallback language before the first
    // setLanguage.
    t.code_ = t.fallback_;
    return t;
}

void Translations::setLanguage(int number) {
    std::string code = fallback_;
    for (const Language& l : languages_)
        if (l.number == number) code = l.code;
    // Both are compared: going from 0 to an unlisted 7 leaves the fallback code in place but still
    // records the 7 and raises version_. Repeating the same call changes nothing.
    if (number == language_ && code == code_) return;
    language_ = number;
    code_ = std::move(code);
    ++version_;
}

const std::string* Translations::find(std::string_view key) const {
    auto row = texts_.find(key);
    if (row == texts_.end()) return nullptr;
    // An empty wording counts as missing: with "de" current, "de" as "" and the fallback "en" as
    // "Start", the result is "Start". The pointer leads into the table, so a later set() of that
    // wording changes what it shows.
    for (const std::string* code : {&code_, &fallback_}) {
        auto w = row->second.find(*code);
        if (w != row->second.end() && !w->second.empty()) return &w->second;
    }
    return nullptr;
}

std::string Translations::text(std::string_view key, std::string_view orElse) const {
    const std::string* w = find(key);
    return w ? *w : std::string(orElse);
}

std::vector<std::string> Translations::problems() const {
    std::vector<std::string> out;
    for (const auto& [key, row] : texts_) {
        for (const Language& l : languages_) {
            auto w = row.find(l.code);
            // The same test as in find(), so an empty string is listed as a gap too.
            if (w != row.end() && !w->second.empty()) continue;
            const bool isFallback = l.code == fallback_;
            out.push_back(where_ + ": text \"" + key + "\" has no " + (l.name.empty() ? l.code : l.name) + " (" +
                          l.code + ") wording" + (isFallback ? "" : "; the " + fallback_ + " one is shown"));
        }
    }
    return out;
}

void Translations::set(const std::string& key, const std::string& code, std::string wording) {
    texts_[key][code] = std::move(wording);
    ++version_;
}

}  // namespace ts
