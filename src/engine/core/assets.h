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
    std::filesystem::path dataDir_;
    std::map<std::pair<std::type_index, std::string>, std::unique_ptr<AssetBase>> cache_;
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
