// The renderer under a real (virtual) display: the fixture scene drawn to pixels that show a lit red
// cube with a sun side and a shadow side, its shadow on the ground, and the interface's text and
// image where their rectangles are, also after the window changes shape. Without a display these
// tests are skipped, saying so.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/camera.h"
#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/gl/renderer.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/window/frame_stats.h"
#include "engine/window/game_window.h"

namespace ts {
namespace {

const std::string kData = std::string(TRISIZE_TEST_DIR) + "/engine/gl/data";

struct Picture {
    glm::ivec2 size{0};
    std::vector<std::uint8_t> px;
    glm::vec3 at(glm::vec2 p) const {
        const int x = std::clamp(static_cast<int>(p.x), 0, size.x - 1), y = std::clamp(static_cast<int>(p.y), 0, size.y - 1);
        const std::uint8_t* c = &px[(static_cast<std::size_t>(y) * size.x + x) * 4];
        return glm::vec3(c[0], c[1], c[2]) / 255.0f;
    }
};

float luminance(glm::vec3 c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

class Rendering : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        WindowOptions o;
        o.hidden = true;
        window = GameWindow::open(o, error);
        if (!window) GTEST_SKIP() << "no display for the renderer's tests: " << error;
        GameOptions g;
        g.dataDir = kData;
        g.headless = false;
        auto log = std::make_shared<Log>();
        log->setEchoToStderr(false);
        g.log = log;
        game = std::make_unique<Game>(g);
        window->attach(*game, false);
        ASSERT_TRUE(game->loadSceneNow("Cube"));
    }
    void TearDown() override {
        if (window && game) window->detach(*game);
        game.reset();
        window.reset();
    }
    Picture draw(glm::ivec2 size, bool advance = true) {
        game->input().setScreenSize(glm::vec2(size));
        if (advance) game->frame();
        window->renderer().render(*game, size);
        Picture p;
        p.px = window->renderer().readFrame(p.size);
        return p;
    }
    glm::vec2 screenOf(glm::vec3 world, glm::ivec2 size) {
        return glm::vec2(Camera::main(game->world())->worldToScreenPoint(world, glm::vec2(size)));
    }

    std::unique_ptr<GameWindow> window;
    std::unique_ptr<Game> game;
};

TEST_F(Rendering, LitRedCubeWithASunSideAShadowSideAndAShadowOnTheGround) {
    const glm::ivec2 size{1280, 720};
    const Picture pic = draw(size);
    ASSERT_EQ(pic.size, size);

    // The cube (1.5 wide, centred at y 0.75): its front face (-Z) looks towards the sun, its right
    // face (+X) away from it.
    const glm::vec3 front = pic.at(screenOf({0.0f, 0.75f, -0.76f}, size));
    const glm::vec3 side = pic.at(screenOf({0.76f, 0.75f, 0.0f}, size));
    for (const glm::vec3& c : {front, side}) {
        EXPECT_GT(c.r, 1.8f * c.g) << "not red: " << c.r << " " << c.g << " " << c.b;
        EXPECT_GT(c.r, 1.8f * c.b);
    }
    EXPECT_GT(luminance(front), 1.3f * luminance(side)) << "the sun side is not brighter";

    // Where the cube's shadow falls along the sunlight, against open ground on the sunny side.
    const glm::vec3 sun = glm::normalize(game->world().find("Sun")->transform().forward());
    const glm::vec3 top{0.0f, 1.2f, 0.0f};
    const glm::vec3 shadowSpot = top + sun * (top.y / -sun.y);
    const glm::vec3 shadowed = pic.at(screenOf(shadowSpot, size));
    const glm::vec3 open = pic.at(screenOf({-2.5f, 0.0f, -2.0f}, size));
    EXPECT_LT(luminance(shadowed), 0.8f * luminance(open)) << "no shadow on the ground";
    EXPECT_GT(luminance(open), 0.6f) << "the ground should read bright";

    // Above the horizon the gradient background: bluer at the top than down at the horizon.
    const glm::vec3 sky = pic.at({640.0f, 5.0f});
    EXPECT_GT(sky.b, sky.r + 0.15f);

    const RenderStats& stats = window->renderer().stats();
    EXPECT_EQ(stats.cameras, 1);
    EXPECT_EQ(stats.meshesDrawn, 2);
}

// The blue image and the caption show inside their rectangles and nowhere else.
void expectInterface(const Picture& pic, const ScreenRect& badge, const ScreenRect& caption) {
    const glm::vec3 blue = pic.at(badge.center());
    EXPECT_NEAR(blue.r, 0x30 / 255.0f, 0.03f);
    EXPECT_NEAR(blue.g, 0x70 / 255.0f, 0.03f);
    EXPECT_NEAR(blue.b, 0xe0 / 255.0f, 0.03f);
    auto isBlue = [&](glm::vec2 p) { return glm::length(pic.at(p) - blue) < 0.05f; };
    EXPECT_TRUE(isBlue(badge.min + glm::vec2(2.0f)));
    EXPECT_TRUE(isBlue(badge.max - glm::vec2(2.0f)));
    EXPECT_FALSE(isBlue(badge.min - glm::vec2(3.0f)));
    EXPECT_FALSE(isBlue(badge.max + glm::vec2(3.0f)));
    // The blue area is as wide and high as the rectangle: the image is not stretched.
    float w = 0, h = 0;
    for (float x = 0; x < static_cast<float>(pic.size.x); ++x) w += isBlue({x, badge.center().y}) ? 1.0f : 0.0f;
    for (float y = 0; y < static_cast<float>(pic.size.y); ++y) h += isBlue({badge.center().x, y}) ? 1.0f : 0.0f;
    EXPECT_NEAR(w, badge.size().x, 2.0f);
    EXPECT_NEAR(h, badge.size().y, 2.0f);

    // Text: dark glyph pixels inside the caption's rectangle, none in the sky right below it.
    int inside = 0, below = 0;
    for (float y = caption.min.y; y < caption.max.y; y += 1.0f)
        for (float x = caption.min.x; x < caption.max.x; x += 1.0f) inside += luminance(pic.at({x, y})) < 0.3f;
    for (float y = caption.max.y + 4.0f; y < caption.max.y + 40.0f; y += 1.0f)
        for (float x = caption.min.x; x < caption.max.x; x += 1.0f) below += luminance(pic.at({x, y})) < 0.3f;
    EXPECT_GT(inside, 200) << "no text drawn in the caption";
    EXPECT_EQ(below, 0);
}

TEST_F(Rendering, InterfaceSitsInItsRectanglesAtEverySize) {
    auto rectOf = [&](const char* path, glm::ivec2 size) {
        return game->world().find(path)->getComponent<UiRect>()->screenRect(glm::vec2(size));
    };
    for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(800, 800), glm::ivec2(1600, 600)}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        const Picture pic = draw(size);
        ASSERT_EQ(pic.size, size);
        const ScreenRect badge = rectOf("Canvas/Badge", size);
        EXPECT_NEAR(badge.size().x / badge.size().y, 1.6f, 0.01f);  // the layout keeps its shape
        expectInterface(pic, badge, rectOf("Canvas/Caption", size));
    }
}

TEST_F(Rendering, WindowResizeReachesInputRendererAndLayout) {
    window->window().setSize(900, 700);
    // Let the (virtual) display apply the new size.
    for (int i = 0; i < 20 && window->window().drawableSize() != glm::ivec2(900, 700); ++i) {
        window->pump(*game);
        SDL_Delay(10);
    }
    if (window->window().drawableSize() != glm::ivec2(900, 700))
        GTEST_SKIP() << "this display does not resize hidden windows";
    window->pump(*game);
    EXPECT_EQ(game->input().screenSize(), glm::vec2(900, 700));
    game->frame();
    window->draw(*game);
    Picture pic;
    pic.px = window->renderer().readFrame(pic.size);
    EXPECT_EQ(pic.size, glm::ivec2(900, 700));
    const ScreenRect badge = game->world().find("Canvas/Badge")->getComponent<UiRect>()->screenRect();
    expectInterface(pic, badge, game->world().find("Canvas/Caption")->getComponent<UiRect>()->screenRect());
}

// F11 goes fullscreen and back, like Alt+Enter; after each toggle the window the display system
// shows, the drawable the game reads, the input's screen and the frame drawn have one size, also
// on a bare X display with no window manager to carry out a fullscreen request.
TEST_F(Rendering, AFullscreenToggleKeepsTheViewportOnTheDrawable) {
    window->window().setSize(640, 360);
    for (int i = 0; i < 20 && window->window().drawableSize() != glm::ivec2(640, 360); ++i) {
        window->pump(*game);
        SDL_Delay(10);
    }
    if (window->window().drawableSize() != glm::ivec2(640, 360))
        GTEST_SKIP() << "this display does not resize hidden windows";
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    auto f11 = [&] {
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.keysym.scancode = SDL_SCANCODE_F11;
            window->window().handleEvent(e, *game);
        }
    };
    auto settle = [&](glm::ivec2 want) {
        for (int i = 0; i < 40 && window->window().systemWindowSize() != want; ++i) {
            window->pump(*game);
            SDL_Delay(10);
        }
        window->pump(*game);
    };
    auto expectOneSize = [&](glm::ivec2 want, const char* when) {
        SCOPED_TRACE(when);
        const glm::ivec2 drawable = window->window().drawableSize();
        EXPECT_EQ(drawable, want);
        EXPECT_EQ(window->window().systemWindowSize(), drawable);
        EXPECT_EQ(game->input().screenSize(), glm::vec2(drawable));
        game->frame();
        window->draw(*game);
        glm::ivec2 drawn{0};
        window->renderer().readFrame(drawn);
        EXPECT_EQ(drawn, drawable);
        EXPECT_FALSE(game->input().keyDown(Key::F11));  // the window's shortcut, not the game's key
    };
    f11();
    EXPECT_TRUE(window->window().fullscreen());
    settle({display.w, display.h});
    expectOneSize({display.w, display.h}, "fullscreen");
    f11();
    EXPECT_FALSE(window->window().fullscreen());
    settle({640, 360});
    expectOneSize({640, 360}, "windowed again");
}

TEST_F(Rendering, CullingBatchingTransparencyAndEffects) {
    // A row of equal boxes is one instanced draw; boxes behind the camera are culled.
    for (int i = 0; i < 40; ++i) {
        GameObject& o = game->world().createObject("Box" + std::to_string(i));
        o.transform().setPosition({static_cast<float>(i % 8) - 4.0f, 2.5f, static_cast<float>(i / 8) * (i < 32 ? 1.0f : -40.0f)});
        o.transform().setLocalScale(glm::vec3(0.3f));
        o.addComponent<MeshRenderer>().color = Color(0.2f, 0.7f, 0.3f, 1.0f);
    }
    // A half-transparent ghost in front of the cube lets the red through.
    // It stands on the line from the camera to the middle of the cube's front face.
    const glm::vec3 face{0.0f, 0.75f, -0.76f};
    const glm::vec3 eye = Camera::main(game->world())->transform().position();
    const glm::vec3 between = face + (eye - face) * 0.3f;
    GameObject& ghost = game->world().createObject("Ghost");
    ghost.transform().setPosition(between);
    ghost.transform().setLocalScale(glm::vec3(0.5f));
    auto& g = ghost.addComponent<MeshRenderer>();
    g.color = Color(1.0f, 1.0f, 1.0f, 0.5f);
    g.castShadows = false;
    // A burst of white sparks above the scene.
    GameObject& sparks = game->world().createObject("Sparks");
    sparks.transform().setPosition({-2.5f, 3.0f, -2.0f});
    sparks.setActive(false);
    auto& ps = sparks.addComponent<ParticleSystem>();
    ps.burstCount = 60;
    ps.rate = 0.0f;
    ps.startSpeed = 0.0f;
    ps.radius = 0.3f;
    ps.startSize = 0.25f;
    ps.lifetime = 100.0f;
    sparks.setActive(true);

    const glm::ivec2 size{640, 360};
    const Picture pic = draw(size);
    const RenderStats& s = window->renderer().stats();
    EXPECT_EQ(s.meshesCulled, 8);
    EXPECT_EQ(s.meshesDrawn, 2 + 32 + 1);
    const auto& cam = window->renderer().frame().cameras()[0];
    ASSERT_EQ(cam.transparent.size(), 1u);
    int boxBatches = 0;
    for (const DrawBatch& b : cam.opaque) boxBatches += b.count == 33 ? 1 : 0;  // the cube is a box too
    EXPECT_EQ(boxBatches, 1);

    const glm::vec3 through = pic.at(screenOf(between, size));
    EXPECT_GT(through.r, through.g + 0.1f) << "the cube should show through the ghost";
    EXPECT_GT(through.g, 0.3f) << "the ghost should whiten what is behind it";
    const glm::vec3 spark = pic.at(screenOf({-2.5f, 3.0f, -2.0f}, size));
    EXPECT_GT(luminance(spark), 0.9f) << "no particles drawn";
}

// Chinese and Japanese texts come out as their characters: ink in every text's rectangle, and two
// different characters give two different pictures (a font without them would draw nothing, or the
// same empty box for both).
TEST_F(Rendering, ChineseAndJapaneseTextsShowTheirCharacters) {
    World& w = game->world();
    GameObject& canvas = w.createObject("CjkCanvas");
    canvas.addComponent<Canvas>().sortOrder = 50;
    auto& paper = w.createObject("Paper", &canvas.transform());
    auto& paperRect = paper.addComponent<UiRect>();
    paperRect.anchorMin = {0, 0};
    paperRect.anchorMax = {1, 1};
    paperRect.sizeDelta = {0, 0};
    paper.addComponent<Image>().color = Color(1, 1, 1, 1);
    struct Line {
        const char* name;
        const char* text;
        glm::vec2 at;
        glm::vec2 size;
        int fontSize;
    };
    const Line lines[] = {
        {"Japanese", "言語を選んでください", {0, 300}, {1400, 130}, 90},
        {"Chinese", "选择语言", {0, 120}, {1400, 130}, 90},
        {"Sun", "日", {-300, -200}, {240, 240}, 200},
        {"Eye", "目", {300, -200}, {240, 240}, 200},
    };
    for (const Line& l : lines) {
        GameObject& o = w.createObject(l.name, &canvas.transform());
        auto& r = o.addComponent<UiRect>();
        r.anchoredPosition = l.at;
        r.sizeDelta = l.size;
        auto& t = o.addComponent<Text>();
        t.text = l.text;
        t.size = l.fontSize;
        t.color = Color(0, 0, 0, 1);
    }
    const glm::ivec2 size{1920, 1080};
    draw(size);  // the first frame rasterises the glyphs into the atlas
    const Picture pic = draw(size);
    auto inkOf = [&](const char* name) {
        const ScreenRect r = w.find(std::string("CjkCanvas/") + name)->getComponent<UiRect>()->screenRect(glm::vec2(size));
        std::vector<bool> ink;
        for (float y = r.min.y; y < r.max.y; y += 1.0f)
            for (float x = r.min.x; x < r.max.x; x += 1.0f) ink.push_back(luminance(pic.at({x, y})) < 0.35f);
        return ink;
    };
    auto count = [](const std::vector<bool>& ink) { return std::count(ink.begin(), ink.end(), true); };
    const auto japanese = inkOf("Japanese"), chinese = inkOf("Chinese"), sun = inkOf("Sun"), eye = inkOf("Eye");
    EXPECT_GT(count(japanese), 3000) << "no Japanese characters drawn";
    EXPECT_GT(count(chinese), 1500) << "no Chinese characters drawn";
    ASSERT_GT(count(sun), 800);
    ASSERT_GT(count(eye), 800);
    ASSERT_EQ(sun.size(), eye.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < sun.size(); ++i) differ += sun[i] != eye[i];
    EXPECT_GT(differ, 300u) << "two different characters drew the same picture: boxes, not characters";
}

// While the game runs, a frame without multisampling is drawn straight into the window: it is the
// same picture as one drawn into the renderer's own frame; once shown, it is no longer there to be
// read. A multisampled frame still goes through a frame of its own.
TEST_F(Rendering, AFrameDrawnIntoTheWindowIsTheSamePicture) {
    GlRenderer& r = window->renderer();
    const glm::ivec2 size = window->window().drawableSize();
    r.setQuality(qualitySettings(RenderQuality::Low));
    draw(size);
    const Picture apart = draw(size, false);
    ASSERT_EQ(apart.size, size);

    r.setDrawToWindow(true);
    const Picture inWindow = draw(size, false);
    EXPECT_EQ(inWindow.size, size);
    // The window's buffer has a format of its own (no alpha): blending may round a channel the
    // other way, by one step at most.
    ASSERT_EQ(inWindow.px.size(), apart.px.size());
    int largest = 0;
    for (std::size_t i = 0; i < apart.px.size(); ++i)
        largest = std::max(largest, std::abs(static_cast<int>(apart.px[i]) - static_cast<int>(inWindow.px[i])));
    EXPECT_LE(largest, 1) << "the frame drawn into the window differs";
    r.present(*game, size);
    glm::ivec2 shown;
    EXPECT_TRUE(r.readFrame(shown).empty()) << "a frame already shown was read back";

    r.setQuality(qualitySettings(RenderQuality::High));
    const Picture multisampled = draw(size, false);
    EXPECT_GT(r.stats().msaa, 0);
    r.present(*game, size);
    glm::ivec2 kept;
    EXPECT_EQ(r.readFrame(kept), multisampled.px) << "a multisampled frame was not kept";

    r.setDrawToWindow(false);
    r.setQuality(qualitySettings(RenderQuality::Low));
    const Picture back = draw(size, false);
    r.present(*game, size);
    glm::ivec2 after;
    EXPECT_TRUE(r.readFrame(after) == apart.px);
}

// A picture read from a file lets go of its pixels once the GL has them; drawn by a renderer that
// has forgotten it (another window, another run), it is read again and looks the same. A picture
// made in code keeps its pixels, and one whose file went away is drawn plain, with a warning.
TEST_F(Rendering, APictureWhosePixelsWereLetGoIsReadAgainFromItsFile) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("trisize-picture-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "quarters.png";
    // Four quarters: red, green / blue, yellow.
    std::vector<std::uint8_t> px(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const int q = (y / 4) * 2 + x / 4;
            const std::uint8_t c[4][3] = {{230, 30, 30}, {30, 200, 40}, {40, 60, 220}, {240, 220, 40}};
            std::copy(c[q], c[q] + 3, px.begin() + (y * 8 + x) * 4);
            px[static_cast<std::size_t>(y * 8 + x) * 4 + 3] = 255;
        }
    std::string error;
    ASSERT_TRUE(savePng(file, 8, 8, px.data(), error)) << error;
    auto picture = Texture::loadAsset(file, error);
    ASSERT_TRUE(picture) << error;
    auto madeInCode = Texture::solid(4, 4, Color(0.1f, 0.2f, 0.9f, 1.0f));

    World& w = game->world();
    GameObject& canvas = w.createObject("PictureCanvas");
    canvas.addComponent<Canvas>().sortOrder = 60;
    auto place = [&](const char* name, const Texture* t, glm::vec2 at) {
        GameObject& o = w.createObject(name, &canvas.transform());
        auto& r = o.addComponent<UiRect>();
        r.anchoredPosition = at;
        r.sizeDelta = {200, 200};
        o.addComponent<Image>().sprite = Asset<Texture>(t);
        return r.screenRect(glm::vec2(1280, 720));
    };
    const glm::ivec2 size{1280, 720};
    game->input().setScreenSize(glm::vec2(size));
    game->frame();
    const ScreenRect quarters = place("Quarters", picture.get(), {-200, 0});
    const ScreenRect plain = place("Plain", madeInCode.get(), {200, 0});
    auto quarterColours = [&](const Picture& pic) {
        const glm::vec2 c = (quarters.min + quarters.max) * 0.5f, d = quarters.size() * 0.25f;
        return std::vector<glm::vec3>{pic.at(c - d), pic.at({c.x + d.x, c.y - d.y}), pic.at({c.x - d.x, c.y + d.y}),
                                      pic.at(c + d)};
    };

    const Picture first = draw(size);
    const std::vector<glm::vec3> seen = quarterColours(first);
    EXPECT_GT(seen[0].r, 0.7f);  // red at the top left
    EXPECT_GT(seen[1].g, 0.6f);  // green at the top right
    EXPECT_GT(seen[2].b, 0.6f);  // blue at the bottom left
    EXPECT_GT(seen[3].r + seen[3].g, 1.4f);  // yellow at the bottom right
    EXPECT_TRUE(picture->rgba.empty()) << "the picture kept its pixels after the upload";
    EXPECT_EQ(madeInCode->rgba.size(), 4u * 4u * 4u) << "a picture made in code cannot be read again";

    window->renderer().forgetAssets();
    const Picture again = draw(size, false);
    EXPECT_EQ(quarterColours(again), seen) << "the picture read again looks different";
    EXPECT_EQ(again.at((plain.min + plain.max) * 0.5f), first.at((plain.min + plain.max) * 0.5f));

    std::filesystem::remove_all(dir);
    window->renderer().forgetAssets();
    const unsigned long since = game->log().nextSerial();
    const Picture gone = draw(size, false);
    for (const glm::vec3& c : quarterColours(gone)) EXPECT_GT(luminance(c), 0.9f) << "not drawn plain";
    EXPECT_TRUE(game->log().containsSince(since, "quarters.png")) << "no warning names the missing file";
}

// The shadow map is kept while nothing moves and drawn again, whole or where a caster moved, when
// something does: the shadow follows the cube, and every picture equals one drawn with a new map.
TEST_F(Rendering, TheKeptShadowMapFollowsAMovedCaster) {
    const glm::ivec2 size{640, 360};
    GlRenderer& r = window->renderer();
    // A point of the ground in the cube's shadow (the sun shines from the front left, so the shadow
    // reaches out to the right of the cube, in the camera's view), for the cube at x.
    auto shadowSpot = [](float x) { return glm::vec3(x + 1.2f, 0.0f, 0.1f); };
    auto shade = [&](const Picture& pic, glm::vec3 spot) { return luminance(pic.at(screenOf(spot, size))); };
    // The same frame drawn again with the shadow map made anew (a new map size, then the old one).
    auto fresh = [&] {
        const QualitySettings kept = r.quality();
        QualitySettings other = kept;
        other.shadowMapSize = kept.shadowMapSize == 1024 ? 2048 : 1024;
        r.setQuality(other);
        r.setQuality(kept);
        const Picture p = draw(size, false);
        EXPECT_TRUE(r.stats().shadowRedrawn);
        return p;
    };
    for (std::uint64_t i = 0; i <= FrameBuilder::kSettleFrames + 1; ++i) draw(size);
    const Picture still = draw(size);
    EXPECT_FALSE(r.stats().shadowRedrawn) << "nothing moved, yet the map was drawn again";
    EXPECT_EQ(r.stats().shadowDrawCalls, 0);
    // Open ground on the sunny side, far from the cube's shadow wherever it goes, reads bright.
    const glm::vec3 openSpot{-2.5f, 0.0f, -2.0f};
    const float open = shade(still, openSpot);
    EXPECT_GT(open, 0.75f);
    EXPECT_LT(shade(still, shadowSpot(0.0f)), 0.8f * open);
    EXPECT_EQ(still.px, fresh().px);

    GameObject* cube = game->world().find("Cube");
    for (float x : {-0.8f, -1.0f}) {  // starts to move (the resting map drawn anew), moves on (only the cube)
        SCOPED_TRACE("cube at x " + std::to_string(x));
        cube->transform().setPosition({x, 0.75f, 0.0f});
        const Picture moved = draw(size);
        EXPECT_TRUE(r.stats().shadowRedrawn);
        EXPECT_GT(r.stats().shadowDrawCalls, 0);
        EXPECT_NEAR(shade(moved, openSpot), open, 0.02f);
        EXPECT_LT(shade(moved, shadowSpot(x)), 0.8f * open) << "no shadow where the cube now throws it";
        EXPECT_GT(shade(moved, shadowSpot(0.0f)), 0.9f * open)
            << "the shadow stayed where the cube was";
        EXPECT_EQ(moved.px, fresh().px);
    }
    // At rest again: the map of the casters at rest is drawn once more, then kept.
    for (std::uint64_t i = 0; i <= FrameBuilder::kSettleFrames + 1; ++i) draw(size);
    const Picture rested = draw(size);
    EXPECT_FALSE(r.stats().shadowRedrawn);
    EXPECT_NEAR(shade(rested, openSpot), open, 0.02f);
    EXPECT_LT(shade(rested, shadowSpot(-1.0f)), 0.8f * open);
    EXPECT_GT(shade(rested, shadowSpot(0.0f)), 0.9f * open);
    EXPECT_EQ(rested.px, fresh().px);
}

// The overlay's counts are what the GL drew: its triangles are those the GL made (counted by the GL
// itself), the shadow pass's those of the casters, and F3 turns it on and off.
TEST_F(Rendering, TheOverlayCountsWhatWasDrawn) {
    const glm::ivec2 size{640, 360};
    GlRenderer& r = window->renderer();
    auto drawCounted = [&](GLuint& primitives) {
        GLuint query = 0;
        glGenQueries(1, &query);
        game->input().setScreenSize(glm::vec2(size));
        game->frame();
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        r.render(*game, size);
        glEndQuery(GL_PRIMITIVES_GENERATED);
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
        glDeleteQueries(1, &query);
    };
    GLuint first = 0, second = 0;
    drawCounted(first);
    const RenderStats a = r.stats();
    EXPECT_EQ(a.triangles, static_cast<long long>(first));
    EXPECT_TRUE(a.shadowRedrawn);
    long long casterTriangles = 0;
    const ShadowDrawList& s = r.frame().shadow();
    for (const auto* batches : {&s.batches, &s.movingBatches})
        for (const DrawBatch& b : *batches) casterTriangles += static_cast<long long>(b.mesh->indices.size() / 3) * b.count;
    EXPECT_EQ(a.shadowTriangles, casterTriangles);
    EXPECT_GT(a.shadowDrawCalls, 0);

    drawCounted(second);  // nothing moved: the same frame without the shadow pass
    const RenderStats b = r.stats();
    EXPECT_EQ(b.triangles, static_cast<long long>(second));
    EXPECT_FALSE(b.shadowRedrawn);
    EXPECT_EQ(b.shadowDrawCalls, 0);
    EXPECT_EQ(b.drawCalls, a.drawCalls - a.shadowDrawCalls);
    EXPECT_EQ(b.triangles, a.triangles - a.shadowTriangles);

    // F3 in a frame turns the overlay on; its lines show the frame's counts; F3 again turns it off.
    EXPECT_FALSE(window->overlayShown());
    auto pressF3 = [&] {
        game->input().feedKey(Key::F3, true);
        game->frame();
        game->input().feedKey(Key::F3, false);
        window->draw(*game);
    };
    pressF3();
    ASSERT_TRUE(window->overlayShown());
    std::string text;
    for (const std::string& line : window->overlayText()) text += line + "\n";
    const RenderStats& c = r.stats();
    EXPECT_NE(text.find("draw calls " + std::to_string(c.drawCalls) + " "), std::string::npos) << text;
    EXPECT_NE(text.find("triangles " + std::to_string(c.triangles) + " "), std::string::npos) << text;
    EXPECT_NE(text.find(" fps "), std::string::npos) << text;
    EXPECT_NE(text.find(r.rendererName()), std::string::npos) << text;
    pressF3();
    EXPECT_FALSE(window->overlayShown());
}

// Fog fades what is far into its colour and takes over the background; caustics brighten what
// faces up in wavering threads. Without them the picture is as before.
TEST_F(Rendering, FogFadesTheFarAndIsTheBackgroundCausticsLightTheGround) {
    const glm::ivec2 size{640, 360};
    const glm::vec3 fogColor{0x20 / 255.0f, 0x70 / 255.0f, 0x80 / 255.0f};
    const Picture clear = draw(size);
    const glm::vec2 cubeAt = screenOf({0.0f, 0.75f, -0.76f}, size);
    GameObject& look = game->world().createObject("Look");
    RenderSettings& fog = look.addComponent<RenderSettings>();
    fog.fogColor = glm::vec4(fogColor, 1.0f);
    fog.fogDensity = 0.08f;
    const Picture misty = draw(size);

    // The sky is the fog, whatever the camera's gradient says (a little lighter at the top).
    const glm::vec3 sky = misty.at({320.0f, 3.0f});
    EXPECT_LT(glm::length(sky - fogColor * 1.25f), 0.05f) << sky.r << " " << sky.g << " " << sky.b;
    // The red cube, about nine units away, is half lost in the fog: nearer the fog than it was.
    const glm::vec3 before = clear.at(cubeAt), after = misty.at(cubeAt);
    EXPECT_LT(glm::length(after - fogColor), 0.8f * glm::length(before - fogColor));
    EXPECT_GT(after.r, after.b) << "but still reddish";

    // Caustics: the lit ground varies more from pixel to pixel along a row than it did.
    fog.fogDensity = 0.0f;
    auto spread = [&](const Picture& p) {
        float lo = 1.0f, hi = 0.0f;
        for (float x = 40.0f; x < 200.0f; x += 1.0f) {
            const float l = luminance(p.at({x, 300.0f}));
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
        return hi - lo;
    };
    const float plain = spread(draw(size));
    fog.caustics = 1.0f;
    const float rippled = spread(draw(size));
    EXPECT_GT(rippled, plain + 0.1f);
}

// Depth in the light: where the sun does not reach, the rim of sky light brightens silhouettes, the
// fill shapes the shadow side, and the ambient darkens low on an object; every scene has them (the
// fixture has no settings of its own) and each switches off on its own.
TEST_F(Rendering, RimFillAndOcclusionShapeWhatTheSunDoesNotReach) {
    const glm::ivec2 size{960, 540};
    // A smooth white ball standing on the ground beside the cube, in front of it seen from the camera.
    GameObject& ball = game->world().createObject("Ball");
    const glm::vec3 centre{-2.2f, 0.8f, -1.8f};
    const float radius = 0.8f;
    ball.transform().setPosition(centre);
    ball.transform().setLocalScale(glm::vec3(2.0f * radius));
    auto& mr = ball.addComponent<MeshRenderer>();
    mr.mesh = MeshKind::Sphere;
    mr.smooth = true;
    mr.segments = 48;
    mr.color = Color(0.9f, 0.9f, 0.9f, 1.0f);
    const Picture defaults = draw(size);

    GameObject& look = game->world().createObject("Look");
    RenderSettings& rs = look.addComponent<RenderSettings>();
    rs.rimLight = rs.fillLight = rs.occlusion = 0.0f;
    const Picture flat = draw(size);

    const Transform& cam = Camera::main(game->world())->transform();
    const glm::vec3 toEye = glm::normalize(cam.position() - centre);
    const glm::vec3 across = glm::normalize(glm::cross(toEye, glm::vec3(0.0f, 1.0f, 0.0f)));
    // On the ball: the point facing the eye, and one near the outline on either side.
    const glm::vec3 facing = centre + toEye * radius;
    const glm::vec3 edgeA = centre + across * (radius * 0.95f), edgeB = centre - across * (radius * 0.95f);
    // The cube's side away from the sun, low and high; the open ground.
    const glm::vec3 low{0.76f, 0.15f, -0.3f}, high{0.76f, 1.3f, -0.3f}, open{2.5f, 0.0f, -3.0f};
    auto lum = [&](const Picture& p, glm::vec3 w) { return luminance(p.at(screenOf(w, size))); };

    // Without the terms the side away from the sun is flat ambient, low as high.
    EXPECT_NEAR(lum(flat, low), lum(flat, high), 0.02f);
    // The defaults: the shaded side is lit by the fill and darker low down than high up.
    EXPECT_GT(lum(defaults, high), lum(flat, high) + 0.015f) << "no fill on the shadow side";
    EXPECT_LT(lum(defaults, low), lum(defaults, high) - 0.02f) << "no occlusion low on the cube";

    struct Case {
        const char* what;
        float RenderSettings::*term;
        float value;
    };
    for (const Case& c : {Case{"rim", &RenderSettings::rimLight, 1.0f}, Case{"fill", &RenderSettings::fillLight, 0.8f},
                          Case{"occlusion", &RenderSettings::occlusion, 0.7f}}) {
        SCOPED_TRACE(c.what);
        rs.*c.term = c.value;
        const Picture on = draw(size);
        rs.*c.term = 0.0f;
        if (c.term == &RenderSettings::rimLight) {
            // The outline brightens on both sides, the middle facing the eye does not.
            EXPECT_GT(lum(on, edgeA), lum(flat, edgeA) + 0.025f);
            EXPECT_GT(lum(on, edgeB), lum(flat, edgeB) + 0.025f);
            EXPECT_NEAR(lum(on, facing), lum(flat, facing), 0.015f);
        } else if (c.term == &RenderSettings::fillLight) {
            // The side away from the sun gains light evenly, low as high.
            EXPECT_GT(lum(on, high), lum(flat, high) + 0.05f);
            EXPECT_NEAR(lum(on, low) - lum(flat, low), lum(on, high) - lum(flat, high), 0.02f);
        } else {
            // Darker low on the cube, unchanged high up and on the open ground, where nothing
            // stands: a flat floor is not darkened.
            EXPECT_LT(lum(on, low), 0.8f * lum(flat, low));
            EXPECT_NEAR(lum(on, high), lum(flat, high), 0.015f);
            EXPECT_NEAR(lum(on, open), lum(flat, open), 0.01f);
        }
    }
}

}  // namespace
}  // namespace ts
