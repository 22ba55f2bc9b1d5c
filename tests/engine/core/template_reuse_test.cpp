// Template files are read once per run and shared by every copy: a scene whose templates were read
// already loads exactly as it does in a fresh run, copy for copy, and copies made from one document
// keep the overrides of their own instance.
#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

#include "engine/core/game.h"
#include "engine/core/registry.h"
#include "engine/core/scene_loader.h"

namespace ts::test {
namespace {

GameOptions gameData() {
    GameOptions o;
    o.dataDir = TRISIZE_DATA_DIR;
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

}  // namespace
}  // namespace ts::test
