// Render data read from level data: textures from PNG files (good and bad), materials as assets and
// inline colours on renderers, run-time material swaps, lights, sprites and lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/game.h"
#include "engine/core/json_file.h"
#include "engine/core/object.h"
#include "engine/core/scene_loader.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_scene.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

namespace ts {
namespace {

namespace fs = std::filesystem;

// A data folder of its own for each test, removed afterwards.
class RenderData : public ::testing::Test {
protected:
    // The folder name joins the process id and the test name, so tests running at the same time in
    // separate processes don't touch each other's files.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("trisize-render-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run that ended before TearDown may have left a folder of the same name. Its
        // files would otherwise mix with this test's, and a file meant to be missing could be
        // there.
        fs::remove_all(dir);
        // Missing parents are created too, so this also makes `dir` itself.
        fs::create_directories(dir / "textures");
        fs::create_directories(dir / "materials");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Binary mode keeps the bytes as given, which the cut-off PNG needs. The stream is a temporary
    // that closes at the end of the statement, so the file is complete before a loader reads it.
    // The folder in `rel` must exist already, as the stream doesn't create it.
    void write(const std::string& rel, const std::string& text) {
        std::ofstream(dir / rel, std::ios::binary) << text;
    }
    // Asset paths such as "textures/four.png" are looked up under `dir`. No test here writes a
    // project file, hence loadProject is off.
    std::unique_ptr<Game> makeGame() {
        GameOptions o;
        o.dataDir = dir;
        o.loadProject = false;
        auto log = std::make_shared<Log>();
        log->setEchoToStderr(false);
        o.log = log;
        return std::make_unique<Game>(o);
    }
    // Builds and wakes the objects of a scene document; empty `errors` when it loaded.
    std::vector<GameObject*> load(Game& game, const std::string& text, std::vector<std::string>& errors) {
        auto doc = parseJsonText(text, "scene", errors);
        if (!doc) return {};
        SceneLoader loader(game);
        auto roots = loader.buildDocument(*doc, "scene", errors);
        // The decision rests on the caller's whole `errors` list, not just on what this call
        // added. Pass an empty one, or an old message makes a good scene be discarded.
        if (errors.empty()) game.world().commitStaged(roots);
        else game.world().discardStaged(roots);
        return roots;
    }

    fs::path dir;
};

TEST_F(RenderData, PngTexturesLoadAndBadOnesGiveClearErrors) {
    // A 2x2 picture: red, green / blue, half-transparent white.
    const std::uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    std::string error;
    ASSERT_TRUE(savePng(dir / "textures/four.png", 2, 2, px, error)) << error;
    write("textures/garbage.png", "this is not a picture at all");
    {
        // Half of a valid file still begins with the PNG signature, so loading must fail later, in
        // the data, while garbage.png already fails at its first bytes.
        std::ifstream in(dir / "textures/four.png", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        write("textures/truncated.png", bytes.substr(0, bytes.size() / 2));
    }

    auto game = makeGame();
    const Texture* t = game->assets().load<Texture>("textures/four.png", error);
    ASSERT_NE(t, nullptr) << error;
    EXPECT_EQ(t->width, 2);
    EXPECT_EQ(t->height, 2);
    // Comparing all 16 bytes in order fixes the row order, the channel order and the alpha: the
    // last pixel stays 255, 255, 255, 128, so colour is not multiplied by alpha on loading.
    EXPECT_EQ(std::vector<std::uint8_t>(t->rgba.begin(), t->rgba.end()), std::vector<std::uint8_t>(px, px + 16));
    EXPECT_EQ(t->path, "textures/four.png");

    for (const char* bad : {"textures/garbage.png", "textures/truncated.png", "textures/missing.png"}) {
        SCOPED_TRACE(bad);
        // Without this, a message from the round before could remain and be taken for this file's.
        error.clear();
        EXPECT_EQ(game->assets().load<Texture>(bad, error), nullptr);
        EXPECT_NE(error.find(fs::path(bad).filename().string()), std::string::npos) << error;
    }

    const auto solid = Texture::solid(3, 1, Color(1.0f, 0.5f, 0.0f, 1.0f));
    // 3 x 1 pixels of 4 bytes make 12, and byte 8 is the red of the third pixel, so the checks
    // below also show that the fill reaches the end.
    ASSERT_EQ(solid->rgba.size(), 12u);
    EXPECT_EQ(solid->rgba[8], 255);
    // 0.5 x 255 = 127.5 is rounded up; cutting off the fraction would give 127.
    EXPECT_EQ(solid->rgba[9], 128);
    EXPECT_EQ(solid->rgba[10], 0);
}

TEST_F(RenderData, MaterialsFromFilesInlineColoursAndSwaps) {
    // Of the four files, stone is good, ghost loads but names a texture that is not written, typo
    // has an unknown key and badcolor has a hex colour with too few digits.
    write("materials/stone.json", R"({"color": "#808080", "emission": [0.1, 0, 0], "specular": 0.4})");
    write("materials/ghost.json", R"({"color": [1, 1, 1, 0.5], "transparent": true, "texture": "textures/none.png"})");
    write("materials/typo.json", R"({"colour": "#808080"})");
    write("materials/badcolor.json", R"({"color": "#80"})");
    auto game = makeGame();
    std::string error;

    const Material* stone = game->assets().load<Material>("materials/stone.json", error);
    ASSERT_NE(stone, nullptr) << error;
    // 0x80 is 128, so the channel is 128 / 255, about 0.502, and not exactly one half.
    EXPECT_NEAR(stone->color.r, 128.0f / 255.0f, 1e-4f);
    EXPECT_FLOAT_EQ(stone->specular, 0.4f);
    EXPECT_FALSE(stone->transparent);

    EXPECT_EQ(game->assets().load<Material>("materials/typo.json", error), nullptr);
    EXPECT_NE(error.find("typo.json"), std::string::npos) << error;
    EXPECT_NE(error.find("\"colour\""), std::string::npos) << error;
    EXPECT_EQ(game->assets().load<Material>("materials/badcolor.json", error), nullptr);
    // The quotes are part of the search, so the misspelt "colour" cannot match here.
    EXPECT_NE(error.find("\"color\""), std::string::npos) << error;

    std::vector<std::string> errors;
    auto roots = load(*game, R"({"objects": [
        {"id": "tree", "name": "Tree", "children": [
            {"name": "Trunk", "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "color": "#8a5a3c"}]},
            {"name": "Crown", "components": [{"type": "MeshRenderer", "mesh": "Sphere",
                                              "material": "materials/stone.json", "color": [1, 0.5, 1, 1],
                                              "castShadows": false}]}]},
        {"name": "Ghost", "components": [{"type": "MeshRenderer", "material": "materials/ghost.json"}]},
        {"name": "Off", "components": [{"type": "MeshRenderer", "enabled": false}]}
    ]})", errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    RenderScene& scene = RenderScene::of(*game);
    ASSERT_EQ(scene.meshRenderers().size(), 3u);  // the disabled one is not drawn

    auto* trunk = game->world().find("Tree/Trunk")->getComponent<MeshRenderer>();
    auto* crown = game->world().find("Tree/Crown")->getComponent<MeshRenderer>();
    auto* ghost = game->world().find("Ghost")->getComponent<MeshRenderer>();
    EXPECT_EQ(trunk->mesh, MeshKind::Cylinder);
    EXPECT_NEAR(trunk->finalColor().r, 0x8a / 255.0f, 1e-4f);
    EXPECT_FALSE(trunk->transparent());
    // The renderer's 0.5 times the material's 0.502 gives about 0.251.
    EXPECT_NEAR(crown->finalColor().g, 0.5f * 128.0f / 255.0f, 1e-4f);  // renderer colour tints the material
    EXPECT_NEAR(crown->finalEmission().r, 0.1f, 1e-5f);
    EXPECT_FALSE(crown->castShadows);
    // Comparing addresses shows that renderers share the scene's one mesh of a kind and hold no
    // copy of their own.
    EXPECT_EQ(&crown->meshData(), &scene.meshes().get(MeshKind::Sphere, false));
    EXPECT_TRUE(ghost->transparent());

    // A texture the material names but the data lacks: logged once, drawn plain.
    const auto serial = game->log().nextSerial();
    EXPECT_EQ(ghost->finalTexture(), nullptr);
    EXPECT_EQ(ghost->finalTexture(), nullptr);
    EXPECT_TRUE(game->log().containsSince(serial, "none.png"));

    // A fade to alpha below one makes an opaque surface blend.
    trunk->color.a = 0.5f;
    // The trunk has no material, so its own alpha alone decides this.
    EXPECT_TRUE(trunk->transparent());

    // A lamp swaps its look at run time; a bad path leaves the look and says why.
    trunk->SetMaterial("materials/stone.json");
    // The same pointer as from the load at the top: an asset path gives one shared object, however
    // it is asked for.
    EXPECT_EQ(trunk->material.get(), stone);
    trunk->SetMaterial("materials/nothing.json");
    EXPECT_EQ(trunk->material.get(), stone);
    EXPECT_TRUE(game->log().containsSince(serial, "nothing.json"));
    trunk->SetColor("#ff0000");
    // Six hex digits mean full alpha, so this also replaces the 0.5 set for the fade.
    EXPECT_EQ(trunk->color, Color(1, 0, 0, 1));
    trunk->SetColor("red");
    EXPECT_EQ(trunk->color, Color(1, 0, 0, 1));

    // Disabling and destroying leave the drawing lists.
    trunk->setEnabled(false);
    // Disabling shows in the list at once, with no frame between. The destroyed object is counted
    // out only after the frame below has run.
    EXPECT_EQ(scene.meshRenderers().size(), 2u);
    game->world().destroy(*game->world().find("Ghost"));
    game->frame();
    EXPECT_EQ(scene.meshRenderers().size(), 1u);
}

TEST_F(RenderData, RenderersAreDrawnInTheOrderTheyWereEnabled) {
    auto game = makeGame();
    World& w = game->world();
    std::vector<MeshRenderer*> r;
    for (int i = 0; i < 5; ++i) r.push_back(&w.createObject("R" + std::to_string(i)).addComponent<MeshRenderer>());
    const RenderScene& scene = RenderScene::of(*game);
    // The list is read anew at each call. When the calls happen matters, since one step below
    // makes several changes between two reads.
    const auto names = [&] {
        std::string out;
        for (const MeshRenderer* m : scene.meshRenderers()) out += m->gameObject().name() + " ";
        return out;
    };
    // One renderer is disabled itself, the other goes with its object. Both leave the list, and
    // the rest keep their order.
    r[1]->setEnabled(false);
    r[3]->gameObject().setActive(false);
    EXPECT_EQ(names(), "R0 R2 R4 ");
    r.push_back(&w.createObject("R5").addComponent<MeshRenderer>());
    r[1]->setEnabled(true);
    r[1]->setEnabled(false);  // off and on again between two reads
    r[1]->setEnabled(true);
    // R1 comes after R5 because it was enabled later, and it is listed once although it was
    // switched on twice since the last read.
    EXPECT_EQ(names(), "R0 R2 R4 R5 R1 ");
    // Reactivating the object counts as enabling its renderer, so R3 joins at the end and does not
    // return to its old place between R2 and R4.
    r[3]->gameObject().setActive(true);
    w.destroy(r[0]->gameObject());
    game->frame();
    EXPECT_EQ(names(), "R2 R4 R5 R1 R3 ");
    w.unloadScene();
    // Unloading empties the list without a frame. The pointers in `r` must not be used from here
    // on.
    EXPECT_EQ(names(), "");
}

TEST_F(RenderData, BadRenderDataNamesTheField) {
    auto game = makeGame();
    // Each case is one component with a single mistake, and the field its error must name: an
    // unknown enum name, a malformed colour, a missing file, an unknown key or a point with two
    // numbers.
    const struct {
        const char* component;
        const char* field;
    } cases[] = {
        {R"({"type": "MeshRenderer", "mesh": "Teapot"})", "mesh"},
        {R"({"type": "MeshRenderer", "color": "#zzzzzz"})", "color"},
        {R"({"type": "MeshRenderer", "material": "materials/missing.json"})", "material"},
        {R"({"type": "Light", "type2": 1})", "type2"},
        {R"({"type": "LineRenderer", "points": [[0, 0, 0], [1, 2]]})", "points"},
        {R"({"type": "ParticleSystem", "shape": "Cube"})", "shape"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        // A fresh list each round, because `load` judges by it and the check below reads its first
        // entry.
        std::vector<std::string> errors;
        load(*game, std::string(R"({"objects": [{"name": "X", "components": [)") + c.component + "]}]}", errors);
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find(c.field), std::string::npos) << errors.front();
    }
    // All cases share one game, so a renderer left behind by any of the failed loads would show up
    // here.
    EXPECT_TRUE(RenderScene::of(*game).meshRenderers().empty());
}

TEST_F(RenderData, LightsSpritesAndLinesFromLevelData) {
    auto game = makeGame();
    std::vector<std::string> errors;
    load(*game, R"({"objects": [
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "intensity": 1.2}]},
        {"name": "Lamp", "position": [1, 2, 3], "components": [
            {"type": "Light", "kind": "Point", "color": "#ffcc88", "range": 4, "enabled": false}]},
        {"name": "Sign", "components": [{"type": "SpriteRenderer", "size": [2, 1], "flipX": true}]},
        {"name": "Rope", "position": [0, 1, 0], "components": [
            {"type": "LineRenderer", "points": [[0, 0, 0], [1, 0, 0], [1, 1, 0]], "worldSpace": false,
             "loop": true, "width": 0.05}]},
        {"name": "Look", "components": [{"type": "RenderSettings", "shadowStrength": 0.5}]}
    ]})", errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    RenderScene& scene = RenderScene::of(*game);
    // The lamp is disabled in the data, so only the sun counts until the lamp is enabled below.
    ASSERT_EQ(scene.lights().size(), 1u);
    EXPECT_FLOAT_EQ(scene.lights()[0]->intensity, 1.2f);
    auto* lamp = game->world().find("Lamp")->getComponent<Light>();
    // In the data "type" already names the component, so the sort of light is given as "kind".
    EXPECT_EQ(lamp->kind, LightType::Point);
    lamp->setEnabled(true);
    EXPECT_EQ(scene.lights().size(), 2u);
    ASSERT_EQ(scene.spriteRenderers().size(), 1u);
    EXPECT_TRUE(scene.spriteRenderers()[0]->flipX);
    ASSERT_EQ(scene.lineRenderers().size(), 1u);
    const auto pts = scene.lineRenderers()[0]->worldPoints();
    ASSERT_EQ(pts.size(), 4u);  // the loop closes back to the start
    // The points are local to the rope, which stands at (0, 1, 0): (1, 1, 0) becomes (1, 2, 0).
    EXPECT_EQ(pts[2], glm::vec3(1, 2, 0));
    EXPECT_EQ(pts[3], pts[0]);
    ASSERT_NE(scene.settings(), nullptr);
    EXPECT_FLOAT_EQ(scene.settings()->shadowStrength, 0.5f);
}

}  // namespace
}  // namespace ts
