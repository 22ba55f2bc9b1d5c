#pragma once
// A small diorama built in code for the tests of the level objectives, the pick-up controls and the
// world view: a camera looking down at a ground plate, the loose objects' container, the landing
// marker, the game manager and the canvas with its controller. Cubes are scalable objects with
// their collider on a child, as in the levels.
#include <memory>
#include <string>
#include <vector>

#include "core/game_manager_world.h"
#include "core/save_game.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_system.h"
#include "engine/core/camera.h"
#include "engine/core/game.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "interaction/scale_object.h"

namespace ts::test {

struct Diorama {
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::unique_ptr<Game> game;
    GameManagerWorld* manager = nullptr;
    SaveGame* controller = nullptr;
    GameObject* ground = nullptr;
    GameObject* objects = nullptr;
    GameObject* canvas = nullptr;

    Diorama() {
        log->setEchoToStderr(false);
        GameOptions o;
        o.dataDir = std::string(TRISIZE_TEST_DIR) + "/data/objectives";
        o.log = log;
        game = std::make_unique<Game>(o);
        game->loadSceneNow("Plain");
        World& w = game->world();
        GameObject& cam = *w.find("Main Camera");
        cam.transform().setPosition({0, 10, -10});
        cam.transform().setEulerAngles({45, 0, 0});

        ground = &w.createObject("Ground");
        ground->setTag("Ground");
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<BoxCollider>().size = {40, 1, 40};

        objects = &w.createObject("Objects");
        GameObject& rest = w.createObject("RestPoint");
        rest.setTag("RestPoint");
        rest.transform().setPosition({0, -20, 0});
        GameObject& marker = w.createObject("TargetCirkle");
        marker.setTag("TargetCirkle");
        marker.addComponent<TargetCirkle>();

        GameObject& gm = w.createObject("GameManager");
        gm.setTag("GameManager");
        gm.addComponent<AudioSource>();
        manager = &gm.addComponent<GameManagerWorld>();

        canvas = &w.createObject("Canvas");
        canvas->setActive(false);
        canvas->setTag("Canvas");
        auto& anim = canvas->addComponent<Animator>();
        for (const char* flag : {"NextLevel", "MainMenu", "Reset"})
            anim.controller.parameters.emplace_back(flag, false);
        canvas->addComponent<AudioSource>();
        controller = &canvas->addComponent<SaveGame>();
        canvas->setActive(true);
    }

    // A sound made in code, played by its name.
    const AudioClip* clip(const char* name) {
        auto samples = AudioClip::fromSamples(std::vector<float>(2205, 0.1f), 1, 22050);
        return game->assets().add<AudioClip>(name, std::move(samples));
    }

    // A scalable cube on the ground, its collider on the child "Body". Built inactive so that its
    // Awake sees every part.
    GameObject& makeCube(const std::string& name, glm::vec3 at, const char* tag = "Object",
                         Transform* parent = nullptr) {
        World& w = game->world();
        GameObject& c = w.createObject(name, parent);
        c.setActive(false);
        c.setTag(tag);
        c.transform().setPosition(at);
        c.addComponent<Rigidbody>();
        c.addComponent<AudioSource>();
        GameObject& body = w.createObject("Body", &c.transform());
        body.setTag(tag);
        body.addComponent<BoxCollider>();
        ScaleObject& s = c.addComponent<ScaleObject>();
        s.objectSmallSize = 0.5f;
        s.objectNormalSize = 1.0f;
        s.objectBigSize = 2.0f;
        s.hitLayers = LayerMask::of({0});
        c.setActive(true);
        return c;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) game->frame();
    }
    AudioSystem& audio() { return *game->system<AudioSystem>(); }
    unsigned long soundMark() { return audio().nextPlaySerial(); }
    bool played(unsigned long since, const AudioClip* c) { return audio().playedSince(since, c->path); }
    int playCount(unsigned long since, const AudioClip* c) {
        int n = 0;
        for (const PlayRecord& r : audio().playsSince(since)) n += r.clip == c->path ? 1 : 0;
        return n;
    }

    glm::vec2 screenPointOf(const glm::vec3& world) {
        Camera* cam = Camera::main(game->world());
        return glm::vec2(cam->worldToScreenPoint(world, game->input().screenSize()));
    }
    void pointAt(const glm::vec3& world) { game->input().feedPointer(screenPointOf(world)); }
    void pointAt(const GameObject& o) { pointAt(o.transform().position()); }
    void press(PointerButton b = PointerButton::Primary) { game->input().feedButton(b, true); }
    void release(PointerButton b = PointerButton::Primary) { game->input().feedButton(b, false); }
    // The wheel turns for one frame.
    void scroll(float amount) {
        game->input().feedScroll(amount);
        game->frame();
    }
};

}  // namespace ts::test
