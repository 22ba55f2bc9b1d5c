#pragma once
// Assets live for the whole run in this cache, keyed by their path below the data folder. Each asset
// type provides
//     static std::unique_ptr<T> loadAsset(const std::filesystem::path& file, std::string& error);
// and registers its loader with TS_ASSET_TYPE(T). Paths from level data never leave the data folder.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "engine/core/codecs.h"

namespace ts {

class AssetCache {
public:
    using Loader = std::function<std::unique_ptr<AssetBase>(const std::filesystem::path&, std::string&)>;

    explicit AssetCache(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}

    // Loads once and returns the cached asset; null with `error` set when it cannot.
    const AssetBase* load(std::type_index type, std::string_view path, std::string& error);
    template <class T>
    const T* load(std::string_view path, std::string& error) {
        return static_cast<const T*>(load(typeid(T), path, error));
    }
    template <class T>
    const T* load(std::string_view path) {
        std::string error;
        return load<T>(path, error);
    }
    // An asset made in code (generated sounds, built-in textures), under a key of its own.
    template <class T>
    const T* add(std::string key, std::unique_ptr<T> asset) {
        asset->path = key;
        const T* p = asset.get();
        cache_[{std::type_index(typeid(T)), std::move(key)}] = std::move(asset);
        return p;
    }

    const std::filesystem::path& dataDir() const { return dataDir_; }
    // The file for a data path, or nothing when the path is absolute, climbs out with "..", or
    // otherwise does not stay below the data folder.
    std::optional<std::filesystem::path> resolve(std::string_view path) const;

    static void registerLoader(std::type_index type, const char* typeName, Loader loader);
    static const char* typeName(std::type_index type);

private:
    // Looked up once per asset field of every object a level loads: hashed, and found by a view of
    // the path without copying it.
    using Key = std::pair<std::type_index, std::string>;
    using KeyView = std::pair<std::type_index, std::string_view>;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& k) const noexcept {
            return std::hash<std::string_view>{}(k.second) * 31u ^ k.first.hash_code();
        }
        std::size_t operator()(const Key& k) const noexcept { return (*this)(KeyView(k.first, k.second)); }
    };
    struct KeyEqual {
        using is_transparent = void;
        static KeyView view(const Key& k) { return {k.first, k.second}; }
        static const KeyView& view(const KeyView& k) { return k; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const noexcept {
            return view(a).first == view(b).first && view(a).second == view(b).second;
        }
    };

    std::filesystem::path dataDir_;
    std::unordered_map<Key, std::unique_ptr<AssetBase>, KeyHash, KeyEqual> cache_;
};

}  // namespace ts

#define TS_ASSET_TYPE(T)                                                                              \
    namespace {                                                                                       \
    [[maybe_unused]] const bool TS_CONCAT(ts_asset_registered_, __LINE__) = [] {                      \
        ::ts::AssetCache::registerLoader(typeid(T), #T,                                               \
                                         [](const std::filesystem::path& f, std::string& e)          \
                                             -> std::unique_ptr<::ts::AssetBase> { return T::loadAsset(f, e); }); \
        return true;                                                                                  \
    }();                                                                                              \
    }
