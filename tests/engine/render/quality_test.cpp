// The quality setting's choice (the run's --quality, the stored choice, the renderer's own) and the
// shadow caster list that lets the renderer keep its shadow map: unchanged while nothing moves, only
// the moving casters to draw again while something bobs, the whole map when one comes to rest.
#include <gtest/gtest.h>

#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/draw_list.h"
#include "engine/render/quality.h"
#include "engine/render/render_scene.h"

namespace ts {
namespace {

TEST(Quality, SoftwareRenderersAreKnownByTheirNames) {
    const std::pair<const char*, bool> names[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6800 (radeonsi, navi21, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& [name, software] : names) EXPECT_EQ(isSoftwareRenderer(name), software) << name;
}

TEST(Quality, TheRunsChoiceThenTheStoredOneThenTheRenderersOwn) {
    using Q = RenderQuality;
    struct Case {
        std::optional<Q> commandLine, stored;
        bool software;
        Q quality;
        bool automatic;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, true, Q::Low, true},
        {std::nullopt, std::nullopt, false, Q::High, true},
        {std::nullopt, Q::High, true, Q::High, false},
        {std::nullopt, Q::Low, false, Q::Low, false},
        {Q::Medium, Q::High, true, Q::Medium, false},
        {Q::High, std::nullopt, true, Q::High, false},
    };
    for (const Case& c : cases) {
        const QualityChoice got = resolveQuality(c.commandLine, c.stored, c.software);
        EXPECT_EQ(got.quality, c.quality);
        EXPECT_EQ(got.automatic, c.automatic);
    }
}

TEST(Quality, StoredWithTheOtherSettings) {
    Log log;
    log.setEchoToStderr(false);
    PrefsStore prefs(log);
    prefs.setInt("Music", 1);
    EXPECT_FALSE(storedQuality(prefs));
    storeQuality(prefs, RenderQuality::Medium);
    EXPECT_EQ(prefs.getInt(kQualityKey), 2);
    EXPECT_EQ(storedQuality(prefs), RenderQuality::Medium);
    EXPECT_FALSE(prefs.hasPendingChanges()) << "a choice is saved at once";
    storeQuality(prefs, std::nullopt);
    EXPECT_FALSE(storedQuality(prefs));
    EXPECT_EQ(prefs.getInt("Music"), 1);
    // A value the game never writes leaves the choice to the renderer.
    for (int v : {-1, 4, 99}) {
        prefs.setInt(kQualityKey, v);
        EXPECT_FALSE(storedQuality(prefs)) << v;
    }
}

// The renderer's fixture scene, headless: a cube on the ground under a sun.
class ShadowList : public ::testing::Test {
protected:
    void SetUp() override {
        GameOptions g;
        g.dataDir = std::string(TRISIZE_TEST_DIR) + "/engine/gl/data";
        auto log = std::make_shared<Log>();
        log->setEchoToStderr(false);
        g.log = log;
        game = std::make_unique<Game>(g);
        ASSERT_TRUE(game->loadSceneNow("Cube"));
        cube = game->world().find("Cube");
        ASSERT_NE(cube, nullptr);
    }
    const ShadowDrawList& build() {
        game->frame();
        builder.build(RenderScene::of(*game), {1280.0f, 720.0f}, 1024);
        return builder.shadow();
    }
    static std::uint32_t count(const std::vector<DrawBatch>& batches) {
        std::uint32_t n = 0;
        for (const DrawBatch& b : batches) n += b.count;
        return n;
    }
    // Frames until every caster has been still long enough to count as resting.
    void settle() {
        for (std::uint64_t i = 0; i <= FrameBuilder::kSettleFrames; ++i) build();
    }

    std::unique_ptr<Game> game;
    GameObject* cube = nullptr;
    FrameBuilder builder;
};

TEST_F(ShadowList, UnchangedWhileNothingMoves) {
    EXPECT_TRUE(build().changed) << "the first frame draws the map";
    settle();
    const ShadowDrawList& s = build();
    ASSERT_TRUE(s.enabled);
    EXPECT_FALSE(s.changed);
    EXPECT_FALSE(s.restChanged);
    EXPECT_EQ(count(s.batches), 2u) << "the cube and the ground, at rest";
    EXPECT_TRUE(s.movingBatches.empty());
}

TEST_F(ShadowList, AMovingCasterIsDrawnAloneUntilItRestsAgain) {
    settle();
    const glm::mat4 before = build().lightViewProjection;

    // The cube starts to move: it leaves the resting casters (the map of those is drawn again once).
    cube->transform().setPosition({0.3f, 0.75f, 0.0f});
    const ShadowDrawList& first = build();
    EXPECT_TRUE(first.changed);
    EXPECT_TRUE(first.restChanged);
    EXPECT_EQ(count(first.batches), 1u);
    EXPECT_EQ(count(first.movingBatches), 1u);

    // While it moves, only it is drawn again, over the texels it covers; the map stays in place.
    cube->transform().setPosition({0.4f, 0.75f, 0.0f});
    const ShadowDrawList& moving = build();
    EXPECT_TRUE(moving.changed);
    EXPECT_FALSE(moving.restChanged);
    EXPECT_EQ(moving.lightViewProjection, before) << "a small move keeps the map where it was";
    const glm::ivec4 area = moving.movingArea;
    ASSERT_GT(area.z, area.x);
    ASSERT_GT(area.w, area.y);
    const glm::vec4 at = moving.lightViewProjection * glm::vec4(0.4f, 0.75f, 0.0f, 1.0f);
    const glm::vec2 texel = (glm::vec2(at) / at.w * 0.5f + 0.5f) * 1024.0f;
    EXPECT_TRUE(texel.x >= static_cast<float>(area.x) && texel.x < static_cast<float>(area.z) &&
                texel.y >= static_cast<float>(area.y) && texel.y < static_cast<float>(area.w))
        << "the cube's centre lies outside the area redrawn for it";
    EXPECT_LT((area.z - area.x) * (area.w - area.y), 1024 * 1024 / 4) << "the area is the cube's, not the map";

    // Still for one frame: nothing to draw. Still long enough: back among those at rest.
    EXPECT_FALSE(build().changed);
    bool rested = false;
    for (std::uint64_t i = 0; i <= FrameBuilder::kSettleFrames && !rested; ++i) {
        const ShadowDrawList& s = build();
        rested = s.movingBatches.empty();
        if (rested) {
            EXPECT_TRUE(s.restChanged);
            EXPECT_EQ(count(s.batches), 2u);
        }
    }
    EXPECT_TRUE(rested);
}

TEST_F(ShadowList, TurningTheSunRedrawsEverything) {
    settle();
    game->world().find("Sun")->transform().setEulerAngles({55.0f, 40.0f, 0.0f});
    const ShadowDrawList& s = build();
    EXPECT_TRUE(s.changed);
    EXPECT_TRUE(s.restChanged);
}

}  // namespace
}  // namespace ts
