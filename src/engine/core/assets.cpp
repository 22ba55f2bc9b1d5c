/*
 * Turns an asset type and a path below the data folder into a loaded asset that is kept. load()
 * answers from the cache if it can; otherwise it finds the type's loader, has resolve() check the
 * path, runs the loader and stores the result. The loader table is shared by all caches and filled
 * through registerLoader(). A failure is not stored, so the next request for that path tries
 * again.
 */
#include "engine/core/assets.h"

namespace ts {

namespace {
struct LoaderEntry {
    const char* name;
    AssetCache::Loader loader;
};
// Built on first use, so loaders can register during static initialisation whatever order the
// source files are initialised in.
std::map<std::type_index, LoaderEntry>& loaders() {
    static std::map<std::type_index, LoaderEntry> map;
    return map;
}
}  // namespace

void AssetCache::registerLoader(std::type_index type, const char* name, Loader loader) {
    loaders()[type] = LoaderEntry{name, std::move(loader)};
}

const char* AssetCache::typeName(std::type_index type) {
    auto it = loaders().find(type);
    return it == loaders().end() ? "asset" : it->second.name;
}

std::optional<std::filesystem::path> AssetCache::resolve(std::string_view path) const {
    if (path.empty() || path.find('\0') != std::string_view::npos) return std::nullopt;
    const std::filesystem::path rel(path);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    std::error_code ec;
    const auto base = std::filesystem::weakly_canonical(dataDir_, ec);
    if (ec) return std::nullopt;
    const auto full = std::filesystem::weakly_canonical(base / rel, ec);
    if (ec) return std::nullopt;
    // Symbolic links inside the data folder must not lead out of it either.
    auto b = base.begin();
    auto f = full.begin();
    // Compared part by part and not as text, so a base of /data does not accept /database/x.
    for (; b != base.end(); ++b, ++f)
        if (f == full.end() || *b != *f) return std::nullopt;
    return full;
}

const AssetBase* AssetCache::load(std::type_index type, std::string_view path, std::string& error) {
    if (auto it = cache_.find(KeyView(type, path)); it != cache_.end()) return it->second.get();
    auto loader = loaders().find(type);
    if (loader == loaders().end()) {
        error = "no loader for assets of this kind (\"" + std::string(path) + "\")";
        return nullptr;
    }
    const auto file = resolve(path);
    if (!file) {
        error = "asset path \"" + std::string(path) + "\" is not a path inside the data folder";
        return nullptr;
    }
    std::string why;
    std::unique_ptr<AssetBase> asset = loader->second.loader(*file, why);
    if (!asset) {
        error = std::string("cannot load ") + loader->second.name + " \"" + std::string(path) + "\": " + why;
        return nullptr;
    }
    asset->path = std::string(path);
    // Taken before the move empties the pointer; the asset itself stays at this address when the
    // map grows.
    const AssetBase* p = asset.get();
    cache_[Key(type, std::string(path))] = std::move(asset);
    return p;
}

}  // namespace ts
