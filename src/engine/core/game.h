#pragma once
// One running game: its objects, time, input, log, random numbers, assets, project data, engine
// systems, shared instances and the scene flow. Nothing of a run lives outside this object, so tests,
// the automation driver's restart and a second game in one process all start clean.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/project.h"
#include "engine/core/translations.h"
#include "engine/core/random.h"
#include "engine/core/system.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace ts {

class HostBridge;
class PrefsStore;
class TemplateDocuments;

struct GameOptions {
    std::filesystem::path dataDir = "data";
    bool headless = true;
    std::uint64_t seed = 0;
    float headlessFrameTime = 1.0f / 60.0f;
    std::shared_ptr<PrefsStore> prefs;  // none: a store in memory only
    std::shared_ptr<HostBridge> host;   // none: the desktop, where there is no host application
    std::shared_ptr<Log> log;           // none: a log of its own
    bool loadProject = true;            // tests may run without project.json
};

// What the game asked of the pointer cursor; the window draws it.
struct CursorState {
    bool visible = true;
    bool software = false;
    const AssetBase* texture = nullptr;
    glm::vec2 hotspot{0.0f};
};

class Game {
public:
    explicit Game(GameOptions options = {});
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    World& world() { return *world_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Log& log() { return *log_; }
    Random& random() { return random_; }
    AssetCache& assets() { return *assets_; }
    const Project& project() const { return project_; }
    Project& project() { return project_; }
    PrefsStore& prefs() { return *prefs_; }
    // The texts of every language (data/translations.json) and the one shown.
    const Translations& translations() const { return translations_; }
    Translations& translations() { return translations_; }
    // Shows every keyed text of the scene in the language with this number (0: the fallback).
    void setLanguage(int number);
    // Gives every keyed text of the scene its wording in the current language again.
    void refreshTexts();
    HostBridge& host() { return *host_; }
    CursorState& cursor() { return cursor_; }
    const GameOptions& options() const { return options_; }
    bool headless() const { return options_.headless; }

    // Shared instances (what a component offers as "the" instance of its kind in this run).
    template <class T>
    T* shared() const {
        auto it = shared_.find(typeid(T));
        return it == shared_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T>
    void setShared(T* instance) {
        shared_[typeid(T)] = instance ? instance->ref() : Ref<Component>();
    }

    template <class S>
    S* system() const {
        for (const auto& [type, sys] : systems_)
            if (type == typeid(S)) return static_cast<S*>(sys.get());
        return nullptr;
    }

    // Scenes. A load takes effect at the end of the frame; an unknown name is logged and ignored.
    bool loadScene(std::string_view name);
    const std::string& sceneName() const { return sceneName_; }
    bool sceneLoadPending() const { return pendingScene_.has_value(); }
    // Loads at once (between frames: start-up, tests, the driver). False when it failed.
    bool loadSceneNow(std::string_view name);
    // Every problem of one scene file, without touching the running scene. `inspect`, when given,
    // sees the staged objects of a file without problems before they are thrown away.
    using SceneInspector = std::function<void(const std::vector<GameObject*>& roots)>;
    std::vector<std::string> checkScene(std::string_view name, const SceneInspector& inspect = nullptr);

    // One frame of the given length; a headless frame uses the fixed headless frame time.
    void frame(float dt);
    void frame() { frame(options_.headlessFrameTime); }

    // Templates loaded so far (see templateObject in scene_loader.h).
    GameObject* templateCache(std::string_view name) const;
    void setTemplateCache(std::string name, GameObject* root);
    // Empties the store of loaded templates (and of parsed template files), so that the next use
    // builds them again from their files (the level data changed on disk); returns the old builds for the caller to discard once
    // nothing of the running scene uses them.
    std::vector<GameObject*> forgetTemplates();
    // The template files read so far, each parsed once per run.
    TemplateDocuments& templateDocuments() { return *templateDocuments_; }
    // Guards against a template that refers to itself while it loads.
    bool beginTemplateLoad(const std::string& name);
    void endTemplateLoad(const std::string& name);

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // The window tells whether the pointer is over user interface that takes the pointer first.
    bool pointerOverUi = false;

private:
    void deliverHostAnswers();

    GameOptions options_;
    std::shared_ptr<Log> log_;
    Project project_;
    Translations translations_;
    Time time_;
    Input input_;
    Random random_;
    CursorState cursor_;
    std::unique_ptr<AssetCache> assets_;
    std::shared_ptr<PrefsStore> prefs_;
    std::shared_ptr<HostBridge> host_;
    std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>> systems_;
    std::unordered_map<std::type_index, Ref<Component>> shared_;
    // Declared last: its objects go before the systems they are registered with.
    std::unique_ptr<World> world_;
    std::string sceneName_;
    std::optional<std::string> pendingScene_;
    std::map<std::string, Ref<GameObject>, std::less<>> templates_;
    std::vector<std::string> templatesLoading_;
    std::unique_ptr<TemplateDocuments> templateDocuments_;
    double accumulator_ = 0.0;
    bool quitRequested_ = false;
};

}  // namespace ts
