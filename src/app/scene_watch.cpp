#include "app/scene_watch.h"

#include <set>

#include "engine/core/camera.h"
#include "engine/core/game.h"
#include "engine/core/json_file.h"
#include "engine/core/object.h"
#include "engine/core/scene_loader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "interaction/world_rotation.h"

namespace ts {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// The templates a level-data document uses: instances ("template": "Name") and references
// ("template:Name"), at any depth.
void templatesIn(const json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        for (const auto& [key, value] : j.items()) {
            if (key == "template" && value.is_string()) out.insert(value.get<std::string>());
            templatesIn(value, out);
        }
    } else if (j.is_array()) {
        for (const json& e : j) templatesIn(e, out);
    } else if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s.rfind("template:", 0) == 0) out.insert(s.substr(9));
    }
}

// What the player made of the view: the camera, the turned world and its zoom.
struct View {
    bool camera = false;
    glm::vec3 cameraPosition{0.0f};
    glm::quat cameraRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::string worldPath;
    glm::quat worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::string zoomPath;
    int zoomLevel = 0;
    glm::vec3 zoomScale{1.0f};

    static View of(Game& game) {
        View v;
        if (Camera* c = Camera::main(game.world())) {
            v.camera = true;
            v.cameraPosition = c->transform().position();
            v.cameraRotation = c->transform().rotation();
        }
        if (rotateWorld* w = game.world().findComponent<rotateWorld>()) {
            v.worldPath = w->gameObject().path();
            v.worldRotation = w->transform().localRotation();
        }
        if (WorldControlls* z = game.world().findComponent<WorldControlls>()) {
            v.zoomPath = z->gameObject().path();
            v.zoomLevel = z->size;
            v.zoomScale = z->transform().localScale();
        }
        return v;
    }

    void restore(Game& game) const {
        if (Camera* c = Camera::main(game.world()); c && camera) {
            c->transform().setPosition(cameraPosition);
            c->transform().setRotation(cameraRotation);
        }
        if (rotateWorld* w = game.world().findComponent<rotateWorld>(); w && w->gameObject().path() == worldPath)
            w->transform().setLocalRotation(worldRotation);
        if (WorldControlls* z = game.world().findComponent<WorldControlls>(); z && z->gameObject().path() == zoomPath) {
            z->size = zoomLevel;
            z->transform().setLocalScale(zoomScale);
        }
    }
};

}  // namespace

SceneWatch::SceneWatch(Game& game) : game_(game) { watchCurrentScene(); }

SceneWatch::Stamp SceneWatch::stampOf(const fs::path& file) {
    Stamp s;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return s;
    s.exists = true;
    s.time = fs::last_write_time(file, ec);
    s.size = fs::file_size(file, ec);
    return s;
}

void SceneWatch::watchCurrentScene() {
    scene_ = game_.sceneName();
    stamps_.clear();
    if (scene_.empty()) return;
    const fs::path data = game_.assets().dataDir();
    const fs::path sceneFile = data / "scenes" / (scene_ + ".json");
    stamps_[sceneFile] = stampOf(sceneFile);
    // The templates, read from the files as they are now; a file that cannot be read is watched
    // all the same, so that mending it is noticed.
    std::set<std::string> seen;
    std::vector<fs::path> queue = {sceneFile};
    while (!queue.empty()) {
        const fs::path file = queue.back();
        queue.pop_back();
        std::vector<std::string> errors;
        const auto doc = readJsonFile(file, errors);
        if (!doc) continue;
        std::set<std::string> names;
        templatesIn(*doc, names);
        for (const std::string& name : names) {
            if (!SceneLoader::isSafeName(name) || !seen.insert(name).second) continue;
            const fs::path t = data / "prefabs" / (name + ".json");
            stamps_[t] = stampOf(t);
            queue.push_back(t);
        }
    }
}

std::vector<fs::path> SceneWatch::files() const {
    std::vector<fs::path> out;
    const fs::path sceneFile = game_.assets().dataDir() / "scenes" / (scene_ + ".json");
    if (stamps_.count(sceneFile)) out.push_back(sceneFile);
    for (const auto& [file, stamp] : stamps_)
        if (file != sceneFile) out.push_back(file);
    return out;
}

SceneWatch::Result SceneWatch::poll() {
    if (game_.sceneName() != scene_) {
        // The game went on to another scene: that one is watched now.
        hideProblems();
        problems_.clear();
        watchCurrentScene();
        return Result::Unchanged;
    }
    std::vector<fs::path> changed;
    for (auto& [file, stamp] : stamps_) {
        const Stamp now = stampOf(file);
        if (now == stamp) continue;
        stamp = now;
        changed.push_back(file);
    }
    if (changed.empty()) return Result::Unchanged;
    // The edit may have added or dropped templates: the files are read again as they are now.
    watchCurrentScene();
    problems_ = problemsOfEdit();
    if (!problems_.empty()) {
        game_.log().error("watch: \"" + scene_ + "\" is not reloaded; its files have problems:");
        for (const std::string& p : problems_) game_.log().error("  " + p);
        showProblems();
        return Result::Broken;
    }
    reload();
    return Result::Reloaded;
}

std::vector<std::string> SceneWatch::problemsOfEdit() {
    std::vector<std::string> problems;
    // Every template of the scene is built on its own first: the scene may use one only by
    // reference, and the store of loaded templates still holds the old builds, which the reload
    // replaces all at once.
    for (const auto& [file, stamp] : stamps_) {
        if (file.parent_path().filename() != "prefabs") continue;
        // A template without a file is the scene's problem: its check names it.
        if (!fs::exists(file)) continue;
        std::vector<std::string> errors;
        const auto doc = readJsonFile(file, errors);
        if (doc) {
            SceneLoader loader(game_);
            auto roots = loader.buildDocument(json{{"objects", json::array({*doc})}}, file.string(), errors);
            game_.world().discardStaged(roots);
        }
        problems.insert(problems.end(), errors.begin(), errors.end());
    }
    if (!problems.empty()) return problems;
    return game_.checkScene(scene_);
}

void SceneWatch::reload() {
    const View view = View::of(game_);
    // Templates are built again from their files: every one loaded so far is dropped, and the old
    // builds go once the new scene stands.
    const std::vector<GameObject*> old = game_.forgetTemplates();
    hideProblems();
    if (!game_.loadSceneNow(scene_)) {
        // The files changed again between the check and the load; the next poll sees it.
        problems_ = {"\"" + scene_ + "\" could not be loaded: see the log"};
        showProblems();
        return;
    }
    for (GameObject* t : old) game_.world().discardStaged({t});
    view.restore(game_);
    game_.log().info("watch: \"" + scene_ + "\" reloaded");
    watchCurrentScene();
}

void SceneWatch::showProblems() {
    hideProblems();
    World& world = game_.world();
    GameObject& root = world.createObject("Watch Problems");
    world.keepOnLoad(root);
    Canvas& canvas = root.addComponent<Canvas>();
    canvas.sortOrder = 1000;  // over the game's own canvases
    CanvasGroup& group = root.addComponent<CanvasGroup>();
    group.blocksRaycasts = false;  // the player can go on playing below it
    GameObject& panel = world.createObject("Panel", &root.transform());
    UiRect& rect = panel.addComponent<UiRect>();
    rect.anchorMin = {0.0f, 1.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.pivot = {0.5f, 1.0f};
    const float lines = static_cast<float>(std::min<std::size_t>(problems_.size(), 12) + 2);
    rect.sizeDelta = {-40.0f, 34.0f * lines + 30.0f};
    rect.anchoredPosition = {0.0f, -20.0f};
    Image& background = panel.addComponent<Image>();
    background.color = Color(0.12f, 0.02f, 0.02f, 0.85f);
    GameObject& label = world.createObject("Text", &panel.transform());
    UiRect& textRect = label.addComponent<UiRect>();
    textRect.anchorMin = {0.0f, 0.0f};
    textRect.anchorMax = {1.0f, 1.0f};
    textRect.sizeDelta = {-40.0f, -30.0f};
    Text& text = label.addComponent<Text>();
    text.size = 26;
    text.alignment = TextAlignment::UpperLeft;
    text.color = Color(1.0f, 0.85f, 0.8f, 1.0f);
    std::string s = "\"" + scene_ + "\" is not reloaded: its files have problems (fix them and save)";
    // Paths below the data folder are shown as the level author writes them ("prefabs/Lamp.json").
    const std::string data = (game_.assets().dataDir() / "").string();
    for (std::size_t i = 0; i < problems_.size() && i < 12; ++i) {
        std::string line = problems_[i];
        for (std::size_t at; !data.empty() && (at = line.find(data)) != std::string::npos;) line.erase(at, data.size());
        s += "\n" + line;
    }
    if (problems_.size() > 12) s += "\n... and " + std::to_string(problems_.size() - 12) + " more (see the log)";
    text.text = s;
    overlay_ = root.ref();
}

void SceneWatch::hideProblems() {
    if (GameObject* o = overlay_.get()) game_.world().destroy(*o);
    overlay_ = Ref<GameObject>();
}

}  // namespace ts
