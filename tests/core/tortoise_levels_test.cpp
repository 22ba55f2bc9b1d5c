// The tortoises as the shipped levels hide them: every number once in the whole game, each level's
// canvas naming its own tortoise by the same number (or a found one would show again on the next
// visit), and no more tortoises asked for the secrets row than a player can find before it opens.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/game_manager_world.h"
#include "core/save_game.h"
#include "core/tortoises.h"
#include "engine/core/game.h"
#include "engine/core/log.h"
#include "engine/core/project.h"
#include "engine/core/world.h"

namespace ts {
namespace {

TEST(TortoiseLevels, EachNumberOnceEachCanvasNamesItsOwnAndTheSecretsRowCanBeReached) {
    auto log = std::make_shared<Log>();
    log->setEchoToStderr(false);
    GameOptions o;
    o.dataDir = TRISIZE_DATA_DIR;
    o.log = log;
    Game game(o);
    std::map<int, std::string> where;  // tortoise number -> scene
    int neededTortoises = -1;
    int outsideTheSecretLevels = 0;
    for (const std::string& scene : game.project().scenes) {
        ASSERT_TRUE(game.loadSceneNow(scene)) << scene;
        World& w = game.world();
        if (auto* m = w.findComponent<GameManagerWorld>(true)) neededTortoises = m->neededTortoises;
        const std::vector<Tumlin*> tortoises = w.findComponents<Tumlin>(true);
        ASSERT_LE(tortoises.size(), 1u) << scene << " hides more than one tortoise";
        if (tortoises.empty()) continue;
        const Tumlin& t = *tortoises[0];
        EXPECT_GE(t.tumlinNumber, 1) << scene;
        EXPECT_LE(t.tumlinNumber, 22) << scene;
        EXPECT_TRUE(where.emplace(t.tumlinNumber, scene).second)
            << "tortoise " << t.tumlinNumber << " is in " << where[t.tumlinNumber] << " and in " << scene;
        const SaveGame* canvas = w.findComponent<SaveGame>(true);
        ASSERT_NE(canvas, nullptr) << scene;
        EXPECT_EQ(canvas->tumlin.get(), &t.gameObject()) << scene;
        EXPECT_EQ(canvas->tumlinNumber, t.tumlinNumber) << scene;
        if (scene != "Secret1" && scene != "Secret2") ++outsideTheSecretLevels;
    }
    ASSERT_GT(neededTortoises, 0) << "no game manager in the scene list";
    EXPECT_LE(neededTortoises, outsideTheSecretLevels)
        << "the secrets row asks for more tortoises than the levels before it hide";
}

}  // namespace
}  // namespace ts
