// Templates are built once per run and every copy of them in a level is a copy of that build: a
// scene whose templates were built already loads exactly as it does in a fresh run, copy for copy; a
// copy equals the template's objects written out in the scene; copies keep the overrides of their own
// instance; and a bad template is still reported in its own file, wherever and however often it is
// placed.
#include <gtest/gtest.h>

#include <filesystem>
#include <iomanip>
#include <sstream>

#include "engine/core/game.h"
#include "engine/core/registry.h"
#include "engine/core/json_file.h"
#include "engine/core/scene_loader.h"
#include "support/sandbox.h"

namespace ts::test {
namespace {

GameOptions gameData(const std::filesystem::path& dataDir = TRISIZE_DATA_DIR) {
    GameOptions o;
    o.dataDir = dataDir;
    auto log = std::make_shared<Log>();
    log->setEchoToStderr(false);
    o.log = log;
    return o;
}

void put(std::ostream& out, const glm::vec3& v) { out << v.x << ',' << v.y << ',' << v.z; }

// Every object of the scene (objects kept from earlier scenes aside) with its header, local
// transform and every setting of every component, one line each, in creation order.
std::string sceneDump(Game& game) {
    std::ostringstream out;
    out << std::setprecision(7);
    for (GameObject* o : game.world().objects()) {
        if (o->transform().root().gameObject().isKeptOnLoad()) continue;
        const Transform& t = o->transform();
        out << o->path() << " tag=" << o->tag() << " layer=" << o->layer() << " active=" << o->activeSelf() << " at=";
        put(out, t.localPosition());
        out << " turn=" << t.localRotation().w << ',' << t.localRotation().x << ',' << t.localRotation().y << ','
            << t.localRotation().z << " scale=";
        put(out, t.localScale());
        for (const auto& c : o->components()) {
            out << " [" << c->type().name << (c->enabled() ? "" : " off");
            for (const FieldInfo& f : c->type().fields)
                if (f.role == FieldRole::Setting) out << ' ' << f.name << '=' << f.write(*c).dump();
            out << ']';
        }
        out << '\n';
    }
    return out.str();
}

std::string freshLoad(const std::string& scene) {
    Game game(gameData());
    EXPECT_TRUE(game.loadSceneNow(scene)) << scene;
    return sceneDump(game);
}

TEST(TemplateReuse, AWarmLoadEqualsAFreshOneCopyForCopy) {
    // Scenes that place the same templates many times (menu buttons, trees, rocks, cubes).
    const std::vector<std::string> scenes = {"Main Menu", "Orchard", "Meadow", "Tutorial"};
    std::vector<std::string> fresh;
    for (const std::string& s : scenes) fresh.push_back(freshLoad(s));

    Game game(gameData());
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < scenes.size(); ++i) {
            ASSERT_TRUE(game.loadSceneNow(scenes[i])) << scenes[i];
            EXPECT_EQ(sceneDump(game), fresh[i]) << scenes[i] << " loaded after other scenes, round " << round;
        }
    EXPECT_FALSE(fresh[1].empty());
}

TEST(TemplateReuse, CopiesOfOneDocumentKeepTheirOwnOverrides) {
    Game game(gameData());
    // Three copies of one template in one file, each with overrides of its own, loaded twice.
    const nlohmann::json doc = nlohmann::json::parse(R"({"objects": [
        {"template": "PracticeCube", "name": "A", "position": [1, 0.5, 0]},
        {"template": "PracticeCube", "name": "B", "overrides": {"": {"ScaleObject": {"size": 2}}, "Body": {"layer": 0}}},
        {"template": "PracticeCube", "name": "C", "overrides": {"Body": {"MeshRenderer": {"color": "#102030"}}}}
    ]})");
    for (int load = 0; load < 2; ++load) {
        std::vector<std::string> errors;
        SceneLoader loader(game);
        auto roots = loader.buildDocument(doc, "copies", errors);
        ASSERT_TRUE(errors.empty()) << errors.front();
        ASSERT_EQ(roots.size(), 3u);
        game.world().commitStaged(roots);
        const TypeInfo& scalable = *Registry::instance().find("ScaleObject");
        const auto so = [&](int i) -> const Component& {
            return *roots[static_cast<std::size_t>(i)]->getComponent(scalable);
        };
        const FieldInfo* size = scalable.field("size");
        EXPECT_EQ(size->write(so(0)), 1);
        EXPECT_EQ(size->write(so(1)), 2);
        EXPECT_EQ(size->write(so(2)), 1);
        EXPECT_EQ(roots[0]->transform().find("Body")->gameObject().layer(), roots[2]->transform().find("Body")->gameObject().layer());
        EXPECT_EQ(roots[1]->transform().find("Body")->gameObject().layer(), 0);
        const TypeInfo& renderer = *Registry::instance().find("MeshRenderer");
        const auto color = [&](int i) {
            return renderer.field("color")->write(*roots[static_cast<std::size_t>(i)]->transform().find("Body")->gameObject().getComponent(renderer));
        };
        EXPECT_EQ(color(0), color(1));
        EXPECT_NE(color(0), color(2));
        game.world().unloadScene();
    }
}

// Every object below `root` with its header, transform and every field of every component, settings
// and run-time state alike (references by path), one line each in creation order.
std::string subtreeDump(const GameObject& root) {
    std::ostringstream out;
    out << std::setprecision(7);
    auto walk = [&](auto& self, const GameObject& o) -> void {
        const Transform& t = o.transform();
        out << o.path() << " tag=" << o.tag() << " layer=" << o.layer() << " active=" << o.activeSelf() << " at=";
        put(out, t.localPosition());
        out << " turn=" << t.localRotation().w << ',' << t.localRotation().x << ',' << t.localRotation().y << ','
            << t.localRotation().z << " scale=";
        put(out, t.localScale());
        for (const auto& c : o.components()) {
            out << " [" << c->type().name << (c->enabled() ? "" : " off");
            for (const FieldInfo& f : c->type().fields) out << ' ' << f.name << '=' << f.write(*c).dump();
            out << ']';
        }
        out << '\n';
        for (const Transform* ch : t.children()) self(self, ch->gameObject());
    };
    walk(walk, root);
    return out.str();
}

std::string buildOne(Game& game, const nlohmann::json& object, std::vector<std::string>& errors) {
    SceneLoader loader(game);
    auto roots = loader.buildDocument({{"objects", nlohmann::json::array({object})}}, "placed", errors);
    std::string dump = roots.size() == 1 ? subtreeDump(*roots.front()) : std::string();
    game.world().discardStaged(roots);
    return dump;
}

TEST(TemplateReuse, ACopyOfEveryTemplateEqualsItsObjectsWrittenInTheScene) {
    // The copy is renamed, so that a reference left pointing into the template itself shows.
    Game game(gameData());
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TRISIZE_DATA_DIR) / "prefabs")) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        std::vector<std::string> errors;
        auto doc = readJsonFile(entry.path(), errors);
        ASSERT_TRUE(doc) << errors.front();
        nlohmann::json inline_ = *doc;
        inline_["name"] = "Placed";
        const std::string written = buildOne(game, inline_, errors);
        for (int copy = 0; copy < 2; ++copy)
            EXPECT_EQ(buildOne(game, {{"template", name}, {"name", "Placed"}}, errors), written) << name << ", copy " << copy;
        EXPECT_TRUE(errors.empty()) << name << ": " << errors.front();
        compared += !written.empty();
    }
    EXPECT_GT(compared, 20);
}

// A data folder of its own for templates that are wrong or nest deep.
class TemplateFolder {
public:
    TemplateFolder() { folder_.write("project.json", "{}"); }
    void write(const std::string& path, const std::string& text) { folder_.write(path, text); }
    GameOptions options() const { return gameData(folder_.path()); }

private:
    TempFolder folder_{"trisize-templates"};
};

std::vector<std::string> loadErrors(Game& game, const std::string& document) {
    std::vector<std::string> errors;
    SceneLoader loader(game);
    auto roots = loader.buildDocument(nlohmann::json::parse(document), "scene.json", errors);
    game.world().discardStaged(roots);
    return errors;
}

TEST(TemplateReuse, ABadTemplateIsReportedInItsFileAtEveryPlaceItIsUsed) {
    TemplateFolder data;
    data.write("prefabs/Good.json", R"({"name": "Good"})");
    data.write("prefabs/Bad.json",
               R"({"name": "Bad", "children": [{"name": "Leg", "components": [{"type": "HookRecorder", "lable": "x"}]}]})");
    Game game(data.options());
    // Placed twice, once below another object, beside a template that is fine and was copied before.
    for (int load = 0; load < 2; ++load) {
        const auto errors = loadErrors(game, R"({"objects": [{"template": "Good"}, {"template": "Bad"},
            {"name": "Shelf", "children": [{"template": "Bad", "name": "Second"}]}]})");
        ASSERT_EQ(errors.size(), 2u) << "load " << load;
        for (const std::string& e : errors) {
            EXPECT_NE(e.find("Bad.json"), std::string::npos) << e;
            EXPECT_NE(e.find("Bad/Leg\""), std::string::npos) << e;  // below the object it was placed in
            EXPECT_NE(e.find("component HookRecorder"), std::string::npos) << e;
            EXPECT_NE(e.find("unknown field \"lable\""), std::string::npos) << e;
        }
        EXPECT_EQ(game.world().objectCount(), 0u);
    }
    // A template that contains itself is refused, not followed for ever.
    data.write("prefabs/Loop.json", R"({"name": "Loop", "children": [{"template": "Loop"}]})");
    const auto errors = loadErrors(game, R"({"objects": [{"template": "Loop"}]})");
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("templates nest too deep"), std::string::npos) << errors.front();
}

// `levels` objects, each the only child of the one before, the last holding `inner`.
std::string chain(const std::string& prefix, int levels, const std::string& inner) {
    std::string out = inner;
    for (int i = levels - 1; i >= 0; --i)
        out = "{\"name\": \"" + prefix + std::to_string(i) + "\"" + (out.empty() ? "" : ", \"children\": [" + out + "]") + "}";
    return out;
}

TEST(TemplateReuse, TemplatesAndChildrenNestToTheLimitWhereverTheTemplateWasBuiltFirst) {
    // Templates that place one another (T0 places T1, ...; 16 levels load, 17 do not), and a template
    // of 31 levels of children below 1 or 2 levels of the scene (32 load, 33 do not). Either way also
    // when the template was built before for a shallower place.
    struct Case {
        int templates, sceneLevels;
        bool loads;
        const char* message;
    };
    for (const Case c : {Case{16, 0, true, ""}, Case{17, 0, false, "templates nest too deep"},
                         Case{1, 1, true, ""}, Case{1, 2, false, "children nest more than 32 levels deep"}}) {
        TemplateFolder data;
        for (int i = 0; i < c.templates; ++i) {
            const std::string inner =
                i + 1 < c.templates ? R"(, "children": [{"template": "T)" + std::to_string(i + 1) + "\"}]" : "";
            data.write("prefabs/T" + std::to_string(i) + ".json",
                       c.templates > 1 ? "{\"name\": \"L" + std::to_string(i) + "\"" + inner + "}" : chain("C", 32, ""));
        }
        const std::string first = c.templates > 1 ? "T1" : "T0";
        for (const bool warm : {false, true}) {
            SCOPED_TRACE(std::to_string(c.templates) + " templates below " + std::to_string(c.sceneLevels) +
                         " levels, warm " + std::to_string(warm));
            Game game(data.options());
            if (warm) {
                EXPECT_TRUE(loadErrors(game, R"({"objects": [{"template": ")" + first + "\"}]}").empty());
            }
            const auto errors =
                loadErrors(game, "{\"objects\": [" + chain("S", c.sceneLevels, R"({"template": "T0"})") + "]}");
            EXPECT_EQ(errors.empty(), c.loads);
            if (!c.loads && !errors.empty()) {
                EXPECT_NE(errors.front().find(c.message), std::string::npos) << errors.front();
            }
        }
    }
}

}  // namespace
}  // namespace ts::test
