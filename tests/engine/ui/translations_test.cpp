// The table of translations: the wording of a key in the chosen language, the fallback when it has
// none, the gaps the level-data check lists, bad tables, and keyed texts that follow a change of
// language (hidden ones too).
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "engine/core/translations.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_support.h"

namespace ts::test {
namespace {

// Checks the translation table from both ends: tables written as JSON to a temporary directory and
// loaded directly, and a running game whose Text components take their wording from the table by
// key. The helper here puts the process id in the directory name, so test processes running side
// by side don't overwrite each other's files, while a second call with the same name in one
// process replaces the first file. It creates the parent directories of the name too, so a name
// may hold a subdirectory. The stream is a temporary that closes at the end of its statement, so
// the body is on disk before the path is returned.
std::filesystem::path writeTable(const std::string& name, const std::string& body) {
    auto dir = std::filesystem::temp_directory_path() / ("trisize_translations_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto file = dir / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << body;
    return file;
}

// Shared by three tests, so a change here shifts their expectations. The leading comment line
// means the loader has to accept comments in JSON. The numbers 1 and 7 leave a gap, so a language
// has to be found by its number and not by its position in the list.
constexpr const char* kTable = R"(// two languages and a gap
{"fallback": "en",
 "languages": [{"number": 1, "code": "en", "name": "English"}, {"number": 7, "code": "de", "name": "Deutsch"}],
 "texts": {"menu.play": {"en": "Play", "de": "Spielen"},
           "menu.quit": {"en": "Quit"},
           "menu.empty": {"en": "Empty", "de": ""}}})";

TEST(Translations, WordingInTheChosenLanguageElseTheFallback) {
    std::vector<std::string> errors;
    Translations t = Translations::load(writeTable("ok.json", kTable), errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    struct Case {
        int language;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {0, "menu.play", "Play"},      // no language chosen yet: the fallback
        {7, "menu.play", "Spielen"},
        {7, "menu.quit", "Quit"},      // no German wording
        {7, "menu.empty", "Empty"},    // an empty wording counts as none
        {3, "menu.play", "Play"},      // a number the table does not know
        {7, "menu.unknown", "(own)"},  // a key the table does not know keeps the element's own text
    };
    // One table serves all rows, so each row sets its language before it reads. The last row
    // leaves language 7 chosen, which the code check after the loop relies on: rows added at the
    // end must keep 7 or change that check.
    for (const Case& c : cases) {
        t.setLanguage(c.language);
        EXPECT_EQ(t.text(c.key, "(own)"), c.expected) << "language " << c.language << " key " << c.key;
    }
    EXPECT_EQ(t.languageCode(), "de");
}

TEST(Translations, TheCheckListsEveryMissingWording) {
    std::vector<std::string> errors;
    Translations t = Translations::load(writeTable("gaps.json", kTable), errors);
    const auto problems = t.problems();
    // English has all three wordings and German lacks two, one absent and one empty, which gives
    // two problems. They come in key order, menu.empty before menu.quit, although the table writes
    // menu.quit first.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("\"menu.empty\" has no Deutsch (de) wording; the en one is shown"), std::string::npos)
        << problems[0];
    EXPECT_NE(problems[1].find("\"menu.quit\" has no Deutsch (de)"), std::string::npos) << problems[1];
}

TEST(Translations, BadTablesAreReportedAndAMissingFileIsAnEmptyTable) {
    struct Case {
        const char* body;
        const char* problem;
    };
    // Each body holds one fault, paired with a fragment of the message expected for it, so the
    // rest of the wording can change freely.
    const Case cases[] = {
        {R"({"languages": [{"number": 1, "code": "en"}, {"number": 1, "code": "de"}], "texts": {}})",
         "language number 1 is used twice"},
        {R"({"languages": [{"code": "en"}], "texts": {}})", "needs a whole \"number\""},
        {R"({"fallback": "fr", "languages": [{"number": 1, "code": "en"}], "texts": {}})",
         "the fallback language \"fr\" is not listed"},
        {R"({"languages": [{"number": 1, "code": "en"}], "texts": {"a": {"xx": "?"}}})",
         "\"xx\", which is not a language of the game"},
        {R"({"languages": [{"number": 1, "code": "en"}], "texts": {"a": "Play"}})", "must map language codes"},
        {R"({"languages": [{"number": 1, "code": "en"}], "texts": {"a": {"en": 5}}})", "must be a string"},
        {R"({"languages": [)", "translations"},  // a syntax error names the file
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        Translations::load(writeTable("bad.json", c.body), errors);
        // Stops the test on an empty list, because the failure message below calls front() on it.
        ASSERT_FALSE(errors.empty()) << c.body;
        // The expected message may stand anywhere in the list, so a table that yields further
        // messages still passes.
        bool found = false;
        for (const auto& e : errors) found = found || e.find(c.problem) != std::string::npos;
        EXPECT_TRUE(found) << c.body << "\n first problem: " << errors.front();
    }
    std::vector<std::string> errors;
    // A path that doesn't exist gives no error, and a lookup then returns the text passed in as
    // the element's own.
    Translations none = Translations::load("/nonexistent/translations.json", errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(none.text("menu.play", "Play here"), "Play here");
}

TEST(Translations, KeyedTextsFollowTheLanguageHiddenOrNot) {
    Game game(quietOptions());
    // quietOptions() turns project loading off, so the languages and wordings are entered by hand.
    // The numbers 1 and 6 are the ones passed to setLanguage() below.
    Translations& t = game.translations();
    t.addLanguage({1, "en", "English"});
    t.addLanguage({6, "ja", "日本語"});
    t.set("menu.play", "en", "Play");
    t.set("menu.play", "ja", "プレイ");
    auto& shown = game.world().createObject("Shown").addComponent<Text>();
    shown.key = "menu.play";
    // The key is assigned after the component was added to an active object, so the wording is
    // fetched explicitly here, before the first expectation on it.
    shown.translate();
    GameObject& hiddenObject = game.world().createObject("Hidden");
    // Deactivated before the Text is added, so this component has never been on an active object
    // when the language changes.
    hiddenObject.setActive(false);
    auto& hidden = hiddenObject.addComponent<Text>();
    hidden.key = "menu.play";
    auto& plain = game.world().createObject("Plain").addComponent<Text>();
    plain.text = "trisize";
    auto& unknown = game.world().createObject("Unknown").addComponent<Text>();
    unknown.text = "as written";
    unknown.key = "menu.nothing";
    EXPECT_EQ(shown.text, "Play");

    game.setLanguage(6);
    EXPECT_EQ(shown.text, "プレイ");
    EXPECT_EQ(hidden.text, "プレイ");
    EXPECT_EQ(plain.text, "trisize");
    EXPECT_EQ(unknown.text, "as written");
    // A copy made later (a spawned template) shows the language of the moment when it wakes.
    GameObject& copy = game.world().instantiate(hiddenObject);
    copy.setActive(true);
    EXPECT_EQ(copy.getComponent<Text>()->text, "プレイ");
    game.setLanguage(1);
    EXPECT_EQ(hidden.text, "Play");
    // Language 1 was chosen just above, so the text still reads "Play" when the key is replaced by
    // one the table lacks.
    shown.setKey("menu.nothing");
    EXPECT_EQ(shown.text, "Play");  // an unknown key leaves what was shown
}

TEST(Translations, AGameReadsItsTableAndTheCheckNamesUnknownKeys) {
    // The parent of the written file becomes the game's data directory, with the table lying
    // beside project.json and the scenes folder.
    const auto dir = writeTable("game/translations.json", kTable).parent_path();
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "project.json") << R"({"scenes": ["Menu"], "startScene": "Menu"})";
    std::ofstream(dir / "scenes" / "Menu.json") << R"({"objects": [
        {"name": "Play", "components": [{"type": "Text", "text": "Play", "key": "menu.play"}]},
        {"name": "Typo", "components": [{"type": "Text", "text": "Quit", "key": "menu.qiut"}]}]})";
    GameOptions o = quietOptions();
    // quietOptions() sets this to false; here the project has to be read from dataDir.
    o.loadProject = true;
    o.dataDir = dir;
    Game game(o);
    const auto problems = game.checkScene("Menu");
    // Only the misspelt key counts: the German gaps of kTable aren't among the problems of a scene
    // check.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("\"Typo\": text key \"menu.qiut\" is not in translations.json"), std::string::npos)
        << problems[0];
    // A scene that loads shows the chosen language at once.
    game.setLanguage(7);
    ASSERT_TRUE(game.loadSceneNow("Menu"));
    EXPECT_EQ(game.world().find("Play")->getComponent<Text>()->text, "Spielen");
    EXPECT_EQ(game.world().find("Typo")->getComponent<Text>()->text, "Quit");
}

}  // namespace
}  // namespace ts::test
