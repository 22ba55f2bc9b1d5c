#pragma once
// A small table for the puzzle blocks: camera, ground, the game manager and the canvas, and
// scalable objects made to order (a root with a kinematic body, an audio source and a ScaleObject,
// its collider on a child "Body", as the level data builds them).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game_manager_world.h"
#include "core/save_game.h"
#include "engine/audio/audio_system.h"
#include "engine/core/camera.h"
#include "engine/core/game.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "interaction/scale_object.h"

namespace ts::test {

// A spot on the table out of the way of what a test looks at.
inline constexpr glm::vec3 kAway{0, 0.5f, -12};

struct BlockTable {
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::unique_ptr<Game> game;
    GameManagerWorld* manager = nullptr;
    SaveGame* controller = nullptr;

    BlockTable() {
        log->setEchoToStderr(false);
        GameOptions o;
        o.dataDir = std::string(TRISIZE_TEST_DIR) + "/data/core";
        o.log = log;
        game = std::make_unique<Game>(o);
        game->loadSceneNow("Plain");
        World& w = world();
        GameObject& cam = *w.find("Main Camera");
        cam.transform().setPosition({0, 10, -10});
        cam.transform().setEulerAngles({45, 0, 0});

        GameObject& ground = w.createObject("Ground");
        ground.setTag("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().size = {40, 1, 40};
        w.createObject("Objects");

        GameObject& gm = w.createObject("GameManager");
        gm.setTag("GameManager");
        gm.addComponent<AudioSource>();
        manager = &gm.addComponent<GameManagerWorld>();
        GameObject& canvas = w.createObject("Canvas");
        canvas.setTag("Canvas");
        canvas.addComponent<AudioSource>();
        controller = &canvas.addComponent<SaveGame>();
        frames(1);
    }

    World& world() { return game->world(); }

    GameObject& object(const std::string& name, GameObject* parent = nullptr, bool active = true) {
        GameObject& o = world().createObject(name, parent ? &parent->transform() : nullptr);
        o.setActive(active);
        return o;
    }

    // A scalable object at `level`, at its level's scale (0.5, 1 or 2).
    ScaleObject& scalable(const std::string& name, glm::vec3 at, int level = 1, bool kinematic = true) {
        GameObject& c = world().createObject(name);
        c.setActive(false);  // put together first, so that the ScaleObject wakes with every part
        c.setTag("Object");
        c.transform().setPosition(at);
        c.addComponent<Rigidbody>().isKinematic = kinematic;
        c.addComponent<AudioSource>();
        GameObject& body = world().createObject("Body", &c.transform());
        body.setTag("Object");
        body.addComponent<BoxCollider>();
        ScaleObject& s = c.addComponent<ScaleObject>();
        s.size = level;
        c.transform().setLocalScale(glm::vec3(level == 0 ? 0.5f : level == 1 ? 1.0f : 2.0f));
        s.hitLayers = LayerMask::of({0});
        c.setActive(true);
        return s;
    }

    const AudioClip* clip(const std::string& name) {
        auto samples = AudioClip::fromSamples(std::vector<float>(2205, 0.1f), 1, 22050);
        return game->assets().add<AudioClip>(name, std::move(samples));
    }
    AudioSystem& audio() { return *game->system<AudioSystem>(); }
    unsigned long mark() { return audio().nextPlaySerial(); }
    int playsOf(unsigned long since, const AudioClip* c) {
        int n = 0;
        for (const PlayRecord& p : audio().playsSince(since))
            if (p.clip == c->path) ++n;
        return n;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) game->frame();
    }
    // Enough frames for a resize tween (0.4 s) to end.
    void settle() { frames(40); }

    glm::vec2 screenPointOf(const glm::vec3& p) {
        Camera* cam = Camera::main(world());
        return glm::vec2(cam->worldToScreenPoint(p, game->input().screenSize()));
    }
};

inline void expectScale(const GameObject& o, glm::vec3 expected, const std::string& what) {
    const glm::vec3 s = o.transform().localScale();
    EXPECT_NEAR(s.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(s.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(s.z, expected.z, 1e-3f) << what;
}

}  // namespace ts::test
