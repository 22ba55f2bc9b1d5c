/*
 * Owns the engine's services, systems and world, and drives them through each frame. Scene changes
 * have two stages: loadScene only records a name, and frame() hands it to loadSceneNow once the
 * updates are done, so a scene is not replaced while its components are being updated. Scenes are
 * built as staged objects first and then either committed to the world or discarded. Errors go to
 * the shared log or back to the caller as a list.
 */
#include "engine/core/game.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/core/scene_loader.h"
#include "engine/core/suggest.h"
#include "engine/core/template_documents.h"
#include "engine/host/host_bridge.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/text.h"

namespace ts {

// The order of construction matters. random_ reads the stored options_, as the parameter has been
// moved from, so options_ must be declared before it. The log comes first in the body because
// loading the project reports to it and the default preferences store takes it.
Game::Game(GameOptions options) : options_(std::move(options)), random_(options_.seed) {
    log_ = options_.log ? options_.log : std::make_shared<Log>();
    if (options_.loadProject) {
        std::vector<std::string> errors;
        project_ = Project::load(options_.dataDir / "project.json", errors);
        for (const auto& e : errors) log_->error(e);
        errors.clear();
        translations_ = Translations::load(options_.dataDir / "translations.json", errors);
        for (const auto& e : errors) log_->error(e);
    }
    time_.setFixedDeltaTime(project_.fixedStep);
    assets_ = std::make_unique<AssetCache>(options_.dataDir);
    templateDocuments_ = std::make_unique<TemplateDocuments>();
    prefs_ = options_.prefs ? options_.prefs : std::make_shared<PrefsStore>(*log_);
    host_ = options_.host ? options_.host : std::make_shared<DesktopHostBridge>();
    // Systems receive this game while the world does not exist yet, so their creation may use the
    // services set up above but not the world.
    for (const SystemEntry& e : registeredSystems()) systems_.emplace_back(e.type, e.create(*this));
    world_ = std::make_unique<World>(*this);
}

Game::~Game() {
    // Objects go first: their destroy hooks may still talk to the systems.
    world_->clear();
    world_.reset();
    systems_.clear();
}

// Null means either that the name was never cached or that its object is gone; the cache holds
// references, not ownership.
GameObject* Game::templateCache(std::string_view name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second.get();
}

void Game::setTemplateCache(std::string name, GameObject* root) { templates_[std::move(name)] = root->ref(); }

// Hands back the roots that still exist and does not destroy them; that is left to the caller.
std::vector<GameObject*> Game::forgetTemplates() {
    std::vector<GameObject*> old;
    for (const auto& [name, ref] : templates_)
        if (GameObject* t = ref.get()) old.push_back(t);
    templates_.clear();
    templateDocuments_->clear();  // read again from their files too
    return old;
}

// Guards against templates that contain themselves: if A loads B and B asks for A, the second
// request for A gets false. Call endTemplateLoad only after a true result; after a false one it
// would remove the mark of the load still running.
bool Game::beginTemplateLoad(const std::string& name) {
    if (std::find(templatesLoading_.begin(), templatesLoading_.end(), name) != templatesLoading_.end()) return false;
    templatesLoading_.push_back(name);
    return true;
}

void Game::endTemplateLoad(const std::string& name) { std::erase(templatesLoading_, name); }

void Game::setLanguage(int number) {
    // The version tells whether the language really changed, which spares re-translating the texts
    // when it did not.
    const std::uint64_t before = translations_.version();
    translations_.setLanguage(number);
    if (translations_.version() != before) refreshTexts();
}

void Game::refreshTexts() {
    for (Text* t : world_->findComponents<Text>(true)) t->translate();
}

bool Game::loadScene(std::string_view name) {
    if (!project_.hasScene(name) || !SceneLoader::isSafeName(name)) {
        log_->error("cannot load scene \"" + std::string(name) + "\": it is not a scene of this game" +
                    didYouMean(name, project_.scenes));
        return false;
    }
    // True means accepted, not loaded: the build can still fail later. A second request in the
    // same frame replaces the first.
    pendingScene_ = std::string(name);
    return true;
}

// Builds a scene without committing it, so the running one stays in place. It does not require the
// scene to be listed in the project, only a safe name, since the name becomes part of a file path.
std::vector<std::string> Game::checkScene(std::string_view name, const SceneInspector& inspect) {
    std::vector<std::string> errors;
    if (!SceneLoader::isSafeName(name)) {
        errors.push_back("\"" + std::string(name) + "\" is not a scene name");
        return errors;
    }
    SceneLoader loader(*this);
    auto roots = loader.buildFile(options_.dataDir / "scenes" / (std::string(name) + ".json"), errors);
    // A keyed text whose key the table of translations does not know would show its raw text.
    if (errors.empty())
        for (GameObject* root : roots)
            for (Text* t : root->getComponentsInChildren<Text>(true))
                if (!t->key.empty() && !translations_.has(t->key))
                    errors.push_back("scenes/" + std::string(name) + ".json: \"" + t->gameObject().path() +
                                     "\": text key \"" + t->key + "\" is not in translations.json");
    // Inspection needs a scene free of errors. The roots are discarded right after, so the
    // callback must not keep pointers to them.
    if (errors.empty() && inspect) inspect(roots);
    world_->discardStaged(roots);
    return errors;
}

bool Game::loadSceneNow(std::string_view name) {
    if (!project_.hasScene(name) || !SceneLoader::isSafeName(name)) {
        log_->error("cannot load scene \"" + std::string(name) + "\": it is not a scene of this game" +
                    didYouMean(name, project_.scenes));
        return false;
    }
    // Build the new scene first: a scene with any problem leaves the running one untouched.
    std::vector<std::string> errors;
    SceneLoader loader(*this);
    auto roots = loader.buildFile(options_.dataDir / "scenes" / (std::string(name) + ".json"), errors);
    if (!errors.empty()) {
        // A failed build may have left some staged objects behind; they are removed before
        // returning.
        world_->discardStaged(roots);
        log_->error("cannot load scene \"" + std::string(name) + "\":");
        for (const auto& e : errors) log_->error("  " + e);
        return false;
    }
    // From here on there is no way back. The name is set before the commit, so code run by it
    // already sees the new one; texts are translated and systems told only once the new objects
    // are in the world.
    world_->unloadScene();
    sceneName_ = std::string(name);
    world_->commitStaged(roots);
    refreshTexts();
    for (auto& [type, sys] : systems_) sys->sceneLoaded();
    log_->info("scene \"" + sceneName_ + "\" loaded");
    return true;
}

void Game::deliverHostAnswers() {
    for (const HostAnswer& a : host_->takeAnswers()) {
        GameObject* target = world_->find(a.objectName, true);
        bool delivered = false;
        if (target)
            for (const auto& c : target->components())
                if (const OperationInfo* op = c->type().operation(a.method)) {
                    // An operation without a string parameter is still called, but the answer's
                    // argument is dropped.
                    if (op->arg == ArgKind::String) op->call(*c, OpArg(a.argument));
                    else op->call(*c, OpArg(std::monostate{}));
                    delivered = true;
                    // Only the first component offering the operation gets the answer. Stopping
                    // here also avoids walking on through a component list the call may have
                    // changed.
                    break;
                }
        if (!delivered)
            log_->warning("host answer " + a.method + " for \"" + a.objectName + "\" has no receiver");
    }
}

void Game::frame(float dt) {
    // A pause of 2 seconds counts as 0.25, and a negative time as 0.
    dt = std::clamp(dt, 0.0f, 0.25f);
    input_.beginFrame();
    time_.beginFrame(dt);
    deliverHostAnswers();
    for (auto& [type, sys] : systems_) sys->beginFrame();
    world_->runStarts();

    const double step = time_.fixedDeltaTime();
    accumulator_ += dt;
    int steps = 0;
    // Runs as many fixed steps as the saved time covers: with a step of 0.02 and 0.05 saved, two
    // steps run and 0.01 carries over. The 1e-9 lets a sum that rounding left just short of a step
    // still count.
    while (accumulator_ + 1e-9 >= step && steps < project_.maxStepsPerFrame) {
        time_.beginFixedStep();
        world_->runFixedUpdate();
        for (auto& [type, sys] : systems_) sys->fixedStep(static_cast<float>(step));
        time_.endFixedStep();
        accumulator_ -= step;
        ++steps;
    }
    // A long stall does not turn into a burst of catch-up steps.
    if (accumulator_ > step) accumulator_ = step;

    // Pointer events come before the update, so components see their effects in the same frame.
    for (auto& [type, sys] : systems_) sys->pointerEvents();
    world_->runUpdate();
    for (auto& [type, sys] : systems_) sys->afterUpdate(dt);
    world_->runLateUpdate();

    world_->processDestroyQueue(time_.time());
    if (pendingScene_) {
        // Copied and cleared before loading, so that a scene requested during the load is kept for
        // the next frame instead of being wiped.
        const std::string name = *pendingScene_;
        pendingScene_.reset();
        loadSceneNow(name);
    }
    for (auto& [type, sys] : systems_) sys->endFrame();
}

}  // namespace ts
