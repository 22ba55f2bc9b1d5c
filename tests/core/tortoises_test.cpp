// The tortoises: collecting one (a new one and one found in an earlier run), the objects that wait
// for every tortoise, the shy tortoise and its sun, the tortoise that eats a pumpkin, the soda that
// launches one, and the pieces of the level-selection screen that follow the count.
#include "blocks/block_table.h"
#include "core/tortoises.h"
#include "engine/anim/animator.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace ts::test {
namespace {

// Fixture for collecting: an icon under the controller's object, a static tortoise, and the Tumlin
// component that carries its number and sound. The Tumlin is handed no reference to the icon, yet
// the test expects the icon to light, so keep the icon's name and parent as they are.
struct Meadow {
    BlockTable t;
    GameObject* icon = nullptr;
    ScaleObject* tortoise = nullptr;
    Tumlin* tumlin = nullptr;
    // Initialised from t, so it has to stay declared after it: members are built in the order of
    // their declaration.
    const AudioClip* found = t.clip("found");

    explicit Meadow(int number) {
        icon = &t.object("TumlinIcon", &t.controller->gameObject());
        // A dim, half-transparent start, so that the lit icon (blue about 0.88, alpha 1) cannot be
        // mistaken for an untouched one (0.3 and 0.5).
        icon->addComponent<Image>().color = Color{0.3f, 0.3f, 0.3f, 0.5f};
        tortoise = &t.scalable("Tortoise", {0, 0.5f, 0});
        tortoise->isStaticObject = true;
        tumlin = &tortoise->gameObject().addComponent<Tumlin>();
        tumlin->tumlinNumber = number;
        tumlin->tumlinSound = found;
        t.frames(2);
    }
    // A press and release of the primary button with the pointer on the tortoise.
    void clickTortoise() {
        // Move, press and release each get a frame of their own, so the game sees the pointer
        // arrive before the button goes down and sees the button held before it is let go.
        t.game->input().feedPointer(t.screenPointOf(tortoise->transform().position()));
        t.frames(1);
        t.game->input().feedButton(PointerButton::Primary, true);
        t.frames(1);
        t.game->input().feedButton(PointerButton::Primary, false);
        t.frames(2);
    }
};

// Each case builds its own Meadow with tortoise 7, so nothing recorded by the first case reaches
// the second. The lists are compared as vectors, so their order counts too: a new number goes to
// the end.
TEST(Tumlin, ClickingATortoiseCollectsItOnceAndTheManagerRecordsIt) {
    struct Case {
        const char* name;
        std::vector<int> foundBefore;
        std::vector<int> after;
    } cases[] = {
        {"a new tortoise", {3}, {3, 7}},
        // Found in an earlier run: the same effects, nothing new recorded.
        {"a tortoise found before", {7, 3}, {7, 3}},
    };
    for (const Case& c : cases) {
        Meadow m(7);
        // Written straight into the manager's list, without touching the preferences. That is why
        // the second case can expect "tort7" to read 0 although 7 is in the list.
        m.t.manager->tortoises = c.foundBefore;
        const unsigned long since = m.t.mark();
        m.clickTortoise();
        EXPECT_EQ(m.t.manager->tortoises, c.after) << c.name;
        EXPECT_EQ(m.t.manager->foundTortoise, 0) << c.name;
        // The expected preference follows from the list: {3} growing to {3, 7} means 1 was stored,
        // while {7, 3} staying as it is means nothing was written.
        EXPECT_EQ(m.t.game->prefs().getInt("tort7"), c.foundBefore.size() < c.after.size() ? 1 : 0) << c.name;
        // The effects: the icon lights warm white, the canvas plays the sound, the tortoise shrinks
        // away and can no longer be selected or clicked.
        const Color lit = m.icon->getComponent<Image>()->color;
        // Blue is the telling channel: the lit value is 225/255, about 0.882, so a plain white
        // icon would fail here as well as an unlit one.
        EXPECT_NEAR(lit.b, 225.0f / 255.0f, 1e-4f) << c.name;
        EXPECT_NEAR(lit.a, 1.0f, 1e-4f) << c.name;
        const std::vector<PlayRecord> plays = m.t.audio().playsSince(since);
        // ASSERT leaves the test at once when the count is wrong, so plays[0] below is not read
        // from an empty list.
        ASSERT_EQ(plays.size(), 1u) << c.name;
        EXPECT_EQ(plays[0].source, "Canvas") << c.name;
        EXPECT_NEAR(plays[0].volumeScale, 0.7f, 1e-6f) << c.name;
        EXPECT_TRUE(m.tortoise->cantSelect) << c.name;
        // The collider belongs to the child named Body, not to the tortoise's own object.
        EXPECT_FALSE(m.tortoise->gameObject().transform().find("Body")->gameObject().getComponent<Collider>()->enabled())
            << c.name;
        m.t.frames(40);
        EXPECT_LT(m.tortoise->transform().localScale().x, 0.001f) << c.name;

        // A second click finds nothing to click.
        const unsigned long again = m.t.mark();
        // The shrunken tortoise still has a transform to aim at, so this click lands on the same
        // object. Counting from the new mark leaves out the sound of the first click.
        m.clickTortoise();
        EXPECT_EQ(m.t.playsOf(again, m.found), 0) << c.name;
    }
}

// Fixture with 22 tortoises needed and the numbers 1 to found already collected. One treasure
// starts active and the other inactive, so both hiding and showing have to change one of them; an
// outcome of "left as it was" fails in either case.
struct Vault {
    BlockTable t;
    std::vector<GameObject*> treasures;
    AllTortoisesSecrets* secrets = nullptr;

    explicit Vault(int found) {
        t.manager->neededTortoises = 22;
        for (int n = 1; n <= found; ++n) t.manager->tortoises.push_back(n);
        GameObject& holder = t.object("Vault");
        // The holder is inactive while its component is added and filled, and is switched on last.
        // Otherwise the component could start with an empty object list. The other fixtures and
        // tests here use the same order.
        holder.setActive(false);
        secrets = &holder.addComponent<AllTortoisesSecrets>();
        for (int i = 0; i < 2; ++i) {
            GameObject& o = t.object("Treasure" + std::to_string(i), nullptr, i == 0);
            treasures.push_back(&o);
            secrets->objects.push_back(o.ref());
        }
        holder.setActive(true);
        // This is the one frame in which the component makes its decision; the tests look at the
        // result right after it.
        t.frames(1);
    }
};

// Tries both sides of the limit: 21 is one short of 22, and 22 just reaches it. The inner block
// destroys the first table before the second is built.
TEST(AllTortoisesSecrets, ShowsItsObjectsOnlyWithEveryTortoiseAndDecidesOnTheFirstFrame) {
    {
        Vault v(21);
        // The fixture does not set requiredTortoises; the expected 22 equals the manager's
        // neededTortoises.
        EXPECT_EQ(v.secrets->requiredTortoises, 22);
        EXPECT_FALSE(v.treasures[0]->activeSelf());
        EXPECT_FALSE(v.treasures[1]->activeSelf());
        // The 22nd is found during the visit: they stay hidden until the next one.
        v.t.manager->SetFoundTortoise(22);
        v.t.frames(5);
        // Shows that the 22nd tortoise really was recorded, so the treasures below are hidden
        // despite a full count and not for want of one.
        EXPECT_EQ(v.t.manager->tortoises.size(), 22u);
        EXPECT_FALSE(v.treasures[0]->activeSelf());
        EXPECT_FALSE(v.treasures[1]->activeSelf());
    }
    Vault next(22);
    EXPECT_TRUE(next.treasures[0]->activeSelf());
    EXPECT_TRUE(next.treasures[1]->activeSelf());
}

// Fixture for the shy tortoise: a sun that can be resized, and an object with two child models,
// one for the shell and one for the tortoise. It starts at z 0.4, which differs from both the
// "out" position (0.593) and the "hidden" one (0.345), so each move can be told from no move.
struct Beach {
    BlockTable t;
    ScaleObject* sun = nullptr;
    GameObject* shy = nullptr;
    TumlinShell* shell = nullptr;
    GameObject* shellModel = nullptr;
    GameObject* tortoiseModel = nullptr;
    const AudioClip* out = t.clip("pop_out");
    const AudioClip* in = t.clip("pop_in");

    Beach() {
        sun = &t.scalable("Sun", {6, 0.5f, 0}, 1);
        shy = &t.object("ShyTortoise");
        shy->setActive(false);
        shy->transform().setLocalPosition({0, 0, 0.4f});
        shy->addComponent<AudioSource>();
        shellModel = &t.object("Shell", shy);
        tortoiseModel = &t.object("Tortoise", shy);
        shell = &shy->addComponent<TumlinShell>();
        shell->shell = shellModel->ref();
        shell->tumlin = tortoiseModel->ref();
        shell->sun = sun->gameObject().ref();
        shell->popOut = out;
        shell->popIn = in;
        shy->setActive(true);
    }
};

TEST(TumlinShell, ComesOutOnlyUnderABigSunAndHidesAgainWhenItIsNot) {
    Beach b;
    unsigned long since = b.t.mark();
    b.t.frames(20);
    // A normal sun at the start: everything stays as the level placed it.
    EXPECT_TRUE(b.shellModel->activeSelf());
    EXPECT_TRUE(b.tortoiseModel->activeSelf());
    EXPECT_NEAR(b.shy->transform().localPosition().z, 0.4f, 1e-5f);
    // Neither count can be negative, so a sum of 0 means that neither clip was played.
    EXPECT_EQ(b.t.playsOf(since, b.out) + b.t.playsOf(since, b.in), 0);

    b.sun->DoScaleBig();
    // Marked after the resize call, so what counts is a pop played in the frames that follow. The
    // test tells the shell nothing; it has to notice the sun's size itself.
    since = b.t.mark();
    b.t.settle();
    EXPECT_FALSE(b.shellModel->activeSelf());
    EXPECT_TRUE(b.tortoiseModel->activeSelf());
    EXPECT_NEAR(b.shy->transform().localPosition().z, 0.593f, 1e-4f);
    EXPECT_EQ(b.t.playsOf(since, b.out), 1);  // once, though the sun stays big

    b.sun->DoScaleNormal();
    since = b.t.mark();
    b.t.settle();
    EXPECT_TRUE(b.shellModel->activeSelf());
    EXPECT_FALSE(b.tortoiseModel->activeSelf());
    // Hiding does not restore the starting state: z ends at 0.345 instead of 0.4, and the tortoise
    // model is off although it was on at the start.
    EXPECT_NEAR(b.shy->transform().localPosition().z, 0.345f, 1e-4f);
    EXPECT_EQ(b.t.playsOf(since, b.in), 1);
    b.sun->DoScaleSmall();
    since = b.t.mark();
    b.t.settle();
    // Normal to small changes the sun's size, but it was not big before and is not big now, so
    // there is nothing to react to.
    EXPECT_EQ(b.t.playsOf(since, b.in), 0);  // already in its shell
}

// The plant is big from the start and the sun is not, so growing the sun supplies the one
// condition still lacking. The Animator has a flag but no clips, so the test itself calls the two
// operations that the eating animation would call.
TEST(TumlinEating, EatsWhenTheSunAndThePlantAreBigAndRevealsThePillar) {
    BlockTable t;
    ScaleObject& sun = t.scalable("Sun", {6, 0.5f, 0}, 1);
    // The last argument is the starting size: 1 for the normal sun above, 2 for a plant that is
    // already big.
    ScaleObject& plant = t.scalable("PumpkinPlant", {-6, 0.5f, 0}, 2);
    GameObject& objects = *t.world().find("Objects");
    GameObject& patch = t.object("Patch");
    GameObject& whole = t.object("Pumpkin", &patch);
    GameObject& sliced = t.object("SlicedPumpkin", &patch, false);
    GameObject& pillar = t.object("Pillar", &patch, false);
    GameObject& eater = t.object("HungryTortoise");
    eater.setActive(false);
    eater.addComponent<AudioSource>();
    Animator& anim = eater.addComponent<Animator>();
    // The flag has to be declared here, since an Animator reports a flag it does not know instead
    // of adding it.
    anim.controller.parameters.emplace_back("eating", false);
    ParticleSystem& crumbs = eater.addComponent<ParticleSystem>();
    // Off, so that crumbs found playing later were started by the eating and not by the object
    // being switched on.
    crumbs.playOnAwake = false;
    TumlinEating& eating = eater.addComponent<TumlinEating>();
    eating.sun = sun.gameObject().ref();
    eating.pumpkinPlant = plant.gameObject().ref();
    eating.pumpkinNormal = whole.ref();
    eating.pumpkinSliced = sliced.ref();
    eating.pillar = pillar.ref();
    eating.objectsParent = objects.ref();
    eating.eatingParticles = crumbs.refAs<ParticleSystem>();
    const AudioClip* munch = t.clip("munch");
    eating.eatingSound = munch;
    eater.setActive(true);
    t.frames(3);
    EXPECT_FALSE(anim.GetBool("eating"));  // a normal sun: no meal
    sun.DoScaleBig();
    t.frames(2);
    EXPECT_TRUE(anim.GetBool("eating"));

    // The animation's events.
    const unsigned long since = t.mark();
    eating.EatPumpkin();
    t.frames(30);
    EXPECT_FALSE(whole.activeSelf());
    EXPECT_TRUE(sliced.activeSelf());
    // Both objects began under Patch. The slices move to the top level, while the pillar moves to
    // the parent given as objectsParent.
    EXPECT_EQ(sliced.transform().parent(), nullptr);
    EXPECT_TRUE(pillar.activeSelf());
    EXPECT_EQ(pillar.transform().parent(), &objects.transform());
    EXPECT_NEAR(pillar.transform().localScale().x, 0.2f, 1e-3f);
    EXPECT_TRUE(crumbs.isPlaying());
    // playsSince is not limited to one clip, so a size of 1 also rules out any second sound.
    const std::vector<PlayRecord> plays = t.audio().playsSince(since);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_NEAR(plays[0].volumeScale, 0.6f, 1e-6f);
    // Sun and plant are both still big here, so the flag staying false shows that the sizes alone
    // do not start another meal.
    eating.StopEating();
    t.frames(2);
    EXPECT_FALSE(anim.GetBool("eating"));  // and the meal is had: it does not start again
}

TEST(SodaTortoise, TheFirstDiruzLaunchesTheTortoiseAndASecondLaunchesNothing) {
    BlockTable t;
    GameObject& can = t.object("SodaCan");
    can.setActive(false);
    can.transform().setPosition({0, 0.5f, 0});
    auto& box = can.addComponent<BoxCollider>();
    box.isTrigger = true;
    // Centred on the can, the trigger reaches from -1 to 1 in z, so a block waiting at z -8 is
    // well outside and one moved to 0 is inside.
    box.size = {2, 1, 2};
    SodaTortoise& soda = can.addComponent<SodaTortoise>();
    GameObject& flyer = t.object("SodaTortoise");
    flyer.setActive(false);
    flyer.transform().setPosition({0, 5, 10});
    flyer.transform().setLocalScale(glm::vec3(0.1f));
    auto& body = flyer.addComponent<Rigidbody>();
    // Without gravity the launch is the one thing that moves the body, and its velocity can be
    // checked exactly.
    body.useGravity = false;
    body.mass = 100;
    flyer.addComponent<BoxCollider>();
    soda.tortoiseSoda = flyer.ref();
    can.setActive(true);
    // The two blocks differ only in name, so whatever sets the diruz apart has to come from that.
    ScaleObject& stranger = t.scalable("Cola", {0, 0.5f, -8});
    ScaleObject& diruz = t.scalable("Diruz", {0, 0.5f, -8});
    t.frames(2);

    // The stranger goes in first and stays there, so the can is already occupied when the diruz
    // arrives.
    stranger.transform().setPosition({0, 0.5f, 0});
    t.frames(3);
    EXPECT_FALSE(flyer.activeSelf());
    diruz.transform().setPosition({0, 0.5f, 0});
    t.frames(3);
    EXPECT_TRUE(flyer.activeSelf());
    EXPECT_TRUE(soda.active);
    // Continuous force for one step: 45000 x 0.02 / 100 = 9 per second.
    EXPECT_NEAR(body.velocity().z, 9.0f, 0.05f);
    t.frames(40);
    EXPECT_NEAR(flyer.transform().localScale().x, 3.0f, 1e-3f);

    // Out and in again: nothing more.
    flyer.setActive(false);
    diruz.transform().setPosition({0, 0.5f, -8});
    // These frames outside let the exit take effect, so that the next move is a real new entry.
    t.frames(3);
    diruz.transform().setPosition({0, 0.5f, 0});
    t.frames(3);
    EXPECT_FALSE(flyer.activeSelf());
}

// The display and the component that removes it share one object. The numbers {1, 4, 9} are chosen
// so that the count, 3, differs from the highest number, 9.
TEST(TortoiseCounter, ShowsTheCountAndGoesOnceTheSecretsRowIsOpen) {
    BlockTable t;
    t.manager->tortoises = {1, 4, 9};
    GameObject& counterObject = t.object("TortoiseCounter", &t.controller->gameObject());
    counterObject.setActive(false);
    Text& text = counterObject.addComponent<Text>();
    counterObject.addComponent<TortoiseCounterDisplay>().counter = text.refAs<Text>();
    counterObject.addComponent<DisableTortoiseCounter>();
    counterObject.setActive(true);
    t.frames(1);
    EXPECT_EQ(text.text, "3");
    t.manager->SetFoundTortoise(12);
    t.frames(2);
    EXPECT_EQ(text.text, "4");
    EXPECT_TRUE(counterObject.activeSelf());
    t.manager->SetUnlockedSecrets(1);
    t.frames(1);
    EXPECT_FALSE(counterObject.activeSelf());
}

TEST(ChangeSecretButton, TakesItsNewPictureOnceTheButtonIsClickable) {
    BlockTable t;
    GameObject& b = t.object("SecretsButton", &t.controller->gameObject());
    b.setActive(false);
    Image& image = b.addComponent<Image>();
    Button& button = b.addComponent<Button>();
    // Set before the object is activated: a frame with a clickable button would already swap the
    // picture, and the check for an empty sprite below would fail.
    button.clickable = false;
    ChangeSecretButton& change = b.addComponent<ChangeSecretButton>();
    const Texture* play = t.game->assets().add<Texture>("play", Texture::solid(2, 2, Color{1, 1, 1, 1}));
    change.playSprite = play;
    b.setActive(true);
    t.frames(3);
    EXPECT_EQ(image.sprite.get(), nullptr);
    button.clickable = true;
    t.frames(1);
    EXPECT_EQ(image.sprite.get(), play);
    EXPECT_TRUE(change.changed);
    // Changed once: a later picture given by someone else stays.
    image.sprite = nullptr;
    t.frames(1);
    // A component that wrote its picture every frame would have put play back by now.
    EXPECT_EQ(image.sprite.get(), nullptr);
}

}  // namespace
}  // namespace ts::test
