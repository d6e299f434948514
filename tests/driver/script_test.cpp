/*
 * Runs scenario text through the parser and checks both what comes out and what is refused. Most
 * checks go through two helpers: one parses a single line and returns the resulting `ScriptLine`,
 * the other turns a thrown `ScriptError` into a string that can be compared. Includes are tested
 * with real files in a temporary folder, because they are resolved against the folder of the file
 * that names them. Durations are also checked directly, apart from the `clock` lines that use
 * them. The tests share no state, so they can run in any order.
 */
#include "driver/script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace driver {
namespace {

// Parses one line under the name t.scn, which is the name that the expected messages below begin
// with. A `ScriptError` is not caught here, so a line that fails to parse ends the calling test.
ScriptLine ParseOne(const std::string& text) {
    const auto lines = ParseScript(text, "t.scn");
    // EXPECT rather than ASSERT, since GoogleTest's ASSERT macros only work in functions returning
    // void. Execution therefore goes on after a wrong count.
    EXPECT_EQ(lines.size(), 1u) << text;
    // The empty case must be handled because `front()` on an empty vector is undefined. The
    // default line keeps the caller running after the failure above has been recorded.
    return lines.empty() ? ScriptLine{} : lines.front();
}

// Gives the message of the `ScriptError` that the text causes, or "(parsed)" when nothing is
// thrown. No expected message equals or starts with that marker, so a line that is wrongly
// accepted fails its comparison. Exceptions of other types pass through.
std::string ErrorOf(const std::string& text, const std::string& file = "t.scn") {
    try {
        ParseScript(text, file);
    } catch (const ScriptError& error) {
        return error.what();
    }
    return "(parsed)";
}

TEST(Script, ReadsEveryLineKindWithItsArguments) {
    // Holds the fields compared for every row. Numbers, targets and switches are not part of it;
    // the test of targets, numbers and choices covers those.
    struct Case {
        std::string text;
        LineKind kind;
        std::string name;
        std::string value;
    };
    const Case cases[] = {
        {"wait screen Home", LineKind::WaitScreen, "Home", ""},
        {"wait gone RulesPopup", LineKind::WaitGone, "RulesPopup", ""},
        {R"(wait text "Play now")", LineKind::WaitText, "", "Play now"},
        {R"(wait log "saved \"a\" \\ b")", LineKind::WaitLog, "", R"(saved "a" \ b)"},
        {"wait request POST /backend/players-data/bulk", LineKind::WaitRequest, "POST", "/backend/players-data/bulk"},
        {"expect request GET /content/content/tables/fonts.csv", LineKind::ExpectRequest, "GET", "/content/content/tables/fonts.csv"},
        {"expect no request POST /partners/game_analytics/design", LineKind::ExpectNoRequest, "POST", "/partners/game_analytics/design"},
        {"wait event race_end", LineKind::WaitEvent, "race_end", ""},
        {"expect events race_end 1 rank=2", LineKind::ExpectEvents, "race_end", ""},
        {"release", LineKind::Release, "", ""},
        {"move 40 -10", LineKind::Move, "", ""},
        {R"(type "Zoé")", LineKind::Type, "", "Zoé"},
        {"key Escape", LineKind::Key, "Escape", ""},
        {"server down", LineKind::ServerDown, "", ""},
        {"server up", LineKind::ServerUp, "", ""},
        {"server reset", LineKind::ServerReset, "", ""},
        {R"(server answer /ip 503 "{\"error\":1}")", LineKind::ServerAnswer, "/ip",
         R"({"error":1})"},
        {"server delay /ip 1.5", LineKind::ServerDelay, "/ip", ""},
        {"store fail com.quorvane.game.gems_small", LineKind::Store, "fail", "com.quorvane.game.gems_small"},
        {"store refund gems", LineKind::Store, "refund", "gems"},
        {R"(remote shop.offers {"count": [1, 2]})", LineKind::Remote, "shop.offers", R"({"count": [1, 2]})"},
        {"disk full", LineKind::DiskFull, "", ""},
        {"disk ok", LineKind::DiskOk, "", ""},
        {"restart", LineKind::Restart, "", ""},
        {"kill", LineKind::Kill, "", ""},
        {"kill writing Player.Name", LineKind::KillWriting, "Player.Name", ""},
        {"kill writing Player.Name after Player.Level", LineKind::KillWriting, "Player.Name",
         "Player.Level"},
        {"kill writing Player.Name at restart", LineKind::KillWriting, "Player.Name", ""},
        {"kill writing Player.Name after Player.Level at restart", LineKind::KillWriting,
         "Player.Name", "Player.Level"},
        {R"(patch {"patchId":"p1","data":[]})", LineKind::Patch, "", R"({"patchId":"p1","data":[]})"},
        {"wipe", LineKind::Wipe, "", ""},
        {"saves tests/old_save", LineKind::Saves, "", "tests/old_save"},
        {"give coins 100", LineKind::Give, "coins", ""},
        {"open ShopPage", LineKind::Open, "ShopPage", ""},
        {"scene Main", LineKind::Scene, "Main", ""},
        {"expect quantity gems -3", LineKind::ExpectQuantity, "gems", ""},
        {R"(expect saved Player.Name "Zoé")", LineKind::ExpectSaved, "Player.Name", "Zoé"},
        {R"(expect no text "Error")", LineKind::ExpectNoText, "", "Error"},
        {R"(expect count "BEST" 3)", LineKind::ExpectCount, "", "BEST"},
        {"expect hidden LoadingScreen/Retry", LineKind::ExpectHidden, "", ""},
        {R"(expect sprite Coach/Icon "kit/star")", LineKind::ExpectSprite, "", "kit/star"},
        {"expect uncovered MissionCenterPage/Header", LineKind::ExpectUncovered, "", ""},
        {"expect opaque Card/Quantity", LineKind::ExpectOpaque, "", ""},
        {"expect inside Card/Done", LineKind::ExpectInside, "", ""},
        {"expect centred Gauge/Road/Rewards", LineKind::ExpectCentred, "", ""},
        {"expect freed InGameLeaderboard", LineKind::ExpectFreed, "InGameLeaderboard", ""},
        {"expect listed ChristmasEventPage 1", LineKind::ExpectListed, "ChristmasEventPage", ""},
        {"expect apart Holder/Rank Holder/Time", LineKind::ExpectApart, "", ""},
        {"expect sharp Scene/Mountain", LineKind::ExpectSharp, "Scene/Mountain", ""},
        {R"(allow "HTTP 503")", LineKind::Allow, "", "HTTP 503"},
        {"dismiss PopupNewSquadEvent", LineKind::Dismiss, "PopupNewSquadEvent", ""},
        {"shot out/home.png", LineKind::Shot, "out/home.png", ""},
        {"dump", LineKind::Dump, "", ""},
        {"game B", LineKind::Game, "B", ""},
        {"social add A", LineKind::SocialAdd, "A", ""},
        {"social follow B2", LineKind::SocialFollow, "B2", ""},
        {"wait online A", LineKind::WaitOnline, "A", ""},
        {"wait notification 300", LineKind::WaitNotification, "", ""},
        {"wait sound kit/tap", LineKind::WaitSound, "kit/tap", ""},
        {"expect no sound rewards/reveal", LineKind::ExpectNoSound, "rewards/reveal", ""},
        {R"(expect no log "is null")", LineKind::ExpectNoLog, "", "is null"},
        {"wait quit", LineKind::WaitQuit, "", ""},
        {R"(expect clipboard "a1-b2")", LineKind::ExpectClipboard, "", "a1-b2"},
        {"expect steady frames 60", LineKind::ExpectSteadyFrames, "", ""},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the streamed text tells which row
    // failed.
    for (const Case& test : cases) {
        const ScriptLine line = ParseOne(test.text);
        EXPECT_EQ(line.kind, test.kind) << test.text;
        EXPECT_EQ(line.name, test.name) << test.text;
        EXPECT_EQ(line.value, test.value) << test.text;
        // The stored text is the line as written, with its quotes and escapes, even where `value`
        // holds the unescaped form.
        EXPECT_EQ(line.text, test.text);
    }
}

// The game named after `as` lands in `pairs` under the key "as", not in `value`, which keeps it
// apart from a comparison with a quoted text.
TEST(Script, ComparesASavedKeyWithAnotherGames) {
    const ScriptLine line = ParseOne("expect saved current_weekly_race as B");
    EXPECT_EQ(line.kind, LineKind::ExpectSaved);
    EXPECT_EQ(line.name, "current_weekly_race");
    // Must stop the test on a wrong size, since the next line indexes the first pair.
    ASSERT_EQ(line.pairs.size(), 1u);
    EXPECT_EQ(line.pairs[0], (std::pair<std::string, std::string>{"as", "B"}));
    // These two only require that the line is refused, whatever the wording: once for a missing
    // name, once for a quoted one.
    EXPECT_NE(ErrorOf("expect saved current_weekly_race as"), "(parsed)");
    EXPECT_NE(ErrorOf("expect saved current_weekly_race as \"B\""), "(parsed)");
}

TEST(Script, ReadsTargetsNumbersAndChoices) {
    // The quotes alone decide the kind of target: a quoted word is a visible text, a bare one an
    // object path.
    EXPECT_TRUE(ParseOne(R"(tap "Play")").target.isText);
    const ScriptLine path = ParseOne("hold Frame/Close");
    EXPECT_FALSE(path.target.isText);
    EXPECT_EQ(path.target.value, "Frame/Close");
    // Offsets may carry either sign. Exact comparison of the doubles is fine here because -120 and
    // 40.5 have exact binary forms.
    const ScriptLine drag = ParseOne(R"(drag "Slider" -120 +40.5)");
    EXPECT_EQ(drag.target.value, "Slider");
    EXPECT_EQ(drag.dx, -120);
    EXPECT_EQ(drag.dy, 40.5);
    // The two targets are read independently, so a path and a text can be mixed. The space within
    // the quotes does not split "2d 3h" into two arguments.
    const ScriptLine apart = ParseOne(R"(expect apart Holder/Rank "2d 3h")");
    EXPECT_EQ(apart.target.value, "Holder/Rank");
    EXPECT_FALSE(apart.target.isText);
    EXPECT_EQ(apart.other.value, "2d 3h");
    EXPECT_TRUE(apart.other.isText);
    EXPECT_NE(ErrorOf("expect apart Holder/Rank"), "(parsed)");
    EXPECT_EQ(ParseOne("run 2.5").seconds, 2.5);
    // `on` is one switch whose meaning depends on the kind of line: focus on, bus frozen, `at
    // restart` for a kill, and further down an hour for `clock` and `of` for the clipboard.
    EXPECT_TRUE(ParseOne("focus on").on);
    EXPECT_FALSE(ParseOne("focus off").on);
    EXPECT_TRUE(ParseOne("bus frozen").on);
    EXPECT_TRUE(ParseOne("kill writing A after B at restart").on);
    EXPECT_FALSE(ParseOne("kill writing A after B").on);
    // Each option fills its own field: `holding` goes to `holding`, `after` to `value` and `at
    // restart` to `on`. The order matters, as the malformed lines below include `holding` after
    // `after`.
    const ScriptLine holding = ParseOne("kill writing A holding migration.X after B at restart");
    EXPECT_EQ(holding.name, "A");
    EXPECT_EQ(holding.holding, "migration.X");
    EXPECT_EQ(holding.value, "B");
    EXPECT_TRUE(holding.on);
    EXPECT_EQ(ParseOne("kill writing A after B").holding, "");
    EXPECT_FALSE(ParseOne("bus silent").on);
    // 1h30m is 3600 + 1800 = 5400 seconds. Naming a side restricts the line to that clock; without
    // one, both are meant.
    const ScriptLine clock = ParseOne("clock +1h30m server");
    EXPECT_EQ(clock.seconds, 5400);
    EXPECT_EQ(clock.clock, ClockSide::Server);
    EXPECT_EQ(ParseOne("clock -2d").clock, ClockSide::Both);
    // The hour is kept in `count` and `on` marks this form. Without the mark, hour 0 would look
    // the same as a `count` that was never set.
    const ScriptLine hour = ParseOne("clock hour 10");
    EXPECT_TRUE(hour.on);
    EXPECT_EQ(hour.count, 10);
    EXPECT_EQ(ParseOne("server answer /x 404").count, 404);
    const ScriptLine monkey = ParseOne("monkey 7 200");
    EXPECT_EQ(monkey.seed, 7u);
    EXPECT_EQ(monkey.count, 200);
    EXPECT_EQ(ParseOne("machine fps 20").count, 20);
    // The width is stored in `dx` and the height in `dy`, the fields that `drag` uses for its
    // offsets.
    EXPECT_EQ(ParseOne("size 1080x1920").dx, 1080);
    EXPECT_EQ(ParseOne("size 1080x1920").dy, 1920);
    EXPECT_EQ(ParseOne("wait sound kit/tap within 2").seconds, 2);
    // With `of`, the line takes its target from an object path, and `on` tells this form from the
    // one with a quoted text.
    const ScriptLine copied = ParseOne("expect clipboard of Info/Id");
    EXPECT_TRUE(copied.on);
    EXPECT_FALSE(copied.target.isText);
    EXPECT_EQ(copied.target.value, "Info/Id");
    EXPECT_EQ(ParseOne("expect tidy").kind, LineKind::ExpectTidy);
    EXPECT_TRUE(ParseOne("expect every screen tidied").names.empty());
    EXPECT_EQ(ParseOne("expect every screen tidied except Tooltip WebViewPopup").names,
              (std::vector<std::string>{"Tooltip", "WebViewPopup"}));
    // Comparing vectors also fixes the order, so the pairs must come out as they were written.
    const ScriptLine event = ParseOne("wait event level_up level=3 source=race");
    EXPECT_EQ(event.pairs, (std::vector<std::pair<std::string, std::string>>{{"level", "3"}, {"source", "race"}}));
}

TEST(Script, SkipsCommentsAndBlankLinesAndCountsLinesFromOne) {
    // Comments and blank lines yield no entry but still count: "run 1" is the third line and "run
    // 2" the fifth. The text also mixes in leading spaces, a tab before a comment and a Windows
    // line ending.
    const auto lines = ParseScript("# boot\n\n   run 1\n\t# more\nrun 2\r\n", "a.scn");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].number, 3);
    EXPECT_EQ(lines[1].number, 5);
    // The exact match also proves that the carriage return was dropped from the stored text.
    EXPECT_EQ(lines[1].Where(), "a.scn:5: run 2");
    EXPECT_EQ(ParseScript("run 1", "-")[0].Where(), "<stdin>:1: run 1");
}

TEST(Script, MalformedLinesNameTheFileTheLineAndTheReason) {
    // Each second string is the beginning of the expected message, so it may stop early: the
    // "clock hour noon" row ends at "the hour must be". In the first row the good line before the
    // bad one shows that the number is that of the faulty line, 2.
    const std::pair<std::string, std::string> cases[] = {
        {"run 1\nfly away", "t.scn:2: unknown line \"fly\""},
        {"wait text Play", "t.scn:1: the text must be in double quotes"},
        {R"(wait text "Play)", "t.scn:1: a quoted text is not closed"},
        {R"(wait text "a\q")", "t.scn:1: unknown escape \\q"},
        {"wait screen", "t.scn:1: the screen id is missing"},
        {"expect tidy now", "t.scn:1: unexpected \"now\" at the end of the line"},
        {"expect every screen tidied but Tooltip",
         "t.scn:1: only \"except\" and screen ids may follow"},
        {"expect every screen tidied except", "t.scn:1: \"except\" names no screen"},
        {"wait screen Home Shop", "t.scn:1: unexpected \"Shop\" at the end of the line"},
        {"wait request FETCH /x", "t.scn:1: unknown method \"FETCH\""},
        {"wait request GET x", "t.scn:1: the path must start with /"},
        {"wait event race x", "t.scn:1: \"x\" is not key=value"},
        {"run soon", "t.scn:1: the seconds must be a number, not \"soon\""},
        {"run 0", "t.scn:1: the seconds must be more than 0"},
        {R"(expect count "BEST")", "t.scn:1: the number of texts is missing"},
        {R"(expect count "BEST" -1)", "t.scn:1: the number of texts cannot be negative"},
        {"run -1", "t.scn:1: the seconds must be more than 0"},
        {"drag Slider 10", "t.scn:1: DY is missing"},
        {"clock 2 hours", "t.scn:1: \"2\" is not an amount of time"},
        {"clock hour 24", "t.scn:1: the hour must lie in 0..23"},
        {"clock hour noon", "t.scn:1: the hour must be"},
        {"clock +2h phone", "t.scn:1: the clock must be device or server"},
        {"focus maybe", "t.scn:1: focus must be on or off"},
        {"kill writing A at home",
         "t.scn:1: only \"holding KEY\", \"after KEY\" and \"at restart\" may follow the key"},
        {"kill writing A after", "t.scn:1: the key written before is missing"},
        {"kill writing A holding", "t.scn:1: the key held is missing"},
        {"kill writing A after B holding C", "t.scn:1: only \"holding KEY\", \"after KEY\" and"},
        {"kill writing A at restart now", "t.scn:1: unexpected \"now\" at the end of the line"},
        {"bus gone", "t.scn:1: the bus must be frozen or silent, not \"gone\""},
        {"server answer /x 42", "t.scn:1: the status must lie in 100..599, or be 0"},
        {"server delay /x -1", "t.scn:1: the seconds must lie in 0..600"},
        {"store explode gems",
         "t.scn:1: the store's action must be fail, cancel or refund, not \"explode\""},
        {"store fail", "t.scn:1: the product is missing"},
        {"server answer /x 200 body", "t.scn:1: the body must be in double quotes"},
        {"remote a.b {nope", "t.scn:1: {nope is not JSON"},
        {"remote a.b", "t.scn:1: the JSON value is missing"},
        {"patch [1]", "t.scn:1: [1] is not a JSON object"},
        {"give coins many", "t.scn:1: the quantity must be a whole number"},
        {"give coins 1.5", "t.scn:1: the quantity must be a whole number"},
        {"shot home.jpg", "t.scn:1: the picture's file must end in .png"},
        {"monkey 1 0", "t.scn:1: the number of actions must be more than 0"},
        {"expect steady frames 0", "t.scn:1: the number of steady frames must lie in 1..600"},
        {"expect steady frames", "t.scn:1: the number of frames is missing"},
        {"machine fps 0", "t.scn:1: the frames a second must lie in 1..240"},
        {"size 1080", "t.scn:1: \"1080\" is not a size WxH with sides in 64..4096"},
        {"size 0x1920", "t.scn:1: \"0x1920\" is not a size WxH with sides in 64..4096"},
        {"size 1080x1920x2", "t.scn:1: \"1080x1920x2\" is not a size WxH with sides in 64..4096"},
        {R"("tap" Play)", "t.scn:1: unknown line \"tap\""},
        {R"(wait sound "kit/tap")",
         "t.scn:1: the sound's name (as in kit/tap) must be a bare word"},
        {"wait sound kit/tap within 0", "t.scn:1: the seconds of \"within\" must be more than 0"},
        {"expect no sound", "t.scn:1: the sound's name (as in kit/tap) is missing"},
        {"expect no log null", "t.scn:1: the text must be in double quotes"},
        {"expect clipboard Info/Id", "t.scn:1: the text must be in double quotes"},
        {R"(expect clipboard of "Player ID")",
         "t.scn:1: the target (the end of an object path) must be a bare word"},
    };
    for (const auto& [text, message] : cases) {
        const std::string error = ErrorOf(text);
        // `rfind` with position 0 can only match at the start, which makes this a "starts with"
        // test.
        EXPECT_EQ(error.rfind(message, 0), 0u) << text << " gave " << error;
    }
}

TEST(Script, IncludesAreReadFromTheIncludingFilesFolder) {
    const auto folder = std::filesystem::temp_directory_path() / "driver-script-test";
    // Clears what an earlier run may have left behind, as a failed ASSERT below returns before the
    // removal at the end.
    std::filesystem::remove_all(folder);
    // The subfolder has to exist first, because `std::ofstream` does not create folders.
    std::filesystem::create_directories(folder / "shared");
    // Each temporary stream is destroyed at the end of its statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(folder / "main.scn") << "run 1\ninclude shared/boot.steps\nrun 3\n";
    std::ofstream(folder / "shared/boot.steps") << "# shared\nrun 2\n";
    std::ofstream(folder / "loop.scn") << "include loop.scn\n";
    std::ofstream(folder / "broken.scn") << "run 1\ninclude shared/bad.steps\n";
    std::ofstream(folder / "shared/bad.steps") << "\nrun never\n";

    const auto lines = LoadScript((folder / "main.scn").string());
    // The include line is replaced by the one step of boot.steps, so main.scn gives three lines:
    // run 1, run 2, run 3.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].seconds, 2);
    // An included line keeps its own origin: the path joined to the including file's folder, and
    // the number within that file. It is 2 here because a comment comes first.
    EXPECT_EQ(lines[1].file, (folder / "shared/boot.steps").string());
    EXPECT_EQ(lines[1].number, 2);

    // Does for files on disk what `ErrorOf` does for text, with the same "(parsed)" marker.
    const auto errorOf = [&](const std::string& name) {
        try {
            LoadScript((folder / name).string());
        } catch (const ScriptError& error) {
            return std::string(error.what());
        }
        return std::string("(parsed)");
    };
    // Searches anywhere in the message, unlike the table test, because the full path of the
    // temporary folder comes before the file name.
    EXPECT_NE(errorOf("loop.scn").find("loop.scn:1: " + (folder / "loop.scn").string() + " includes itself"),
              std::string::npos);
    // An error inside an included file is reported at its place there, not at the include line.
    // The file starts with a blank line, hence 2.
    EXPECT_NE(errorOf("broken.scn").find("bad.steps:2: the seconds must be a number"), std::string::npos);
    // A scenario that cannot be opened itself has no line to blame, so the message has no number.
    // A missing include, tested next, is reported at the line that names it, with the resolved
    // path.
    EXPECT_NE(errorOf("missing.scn").find("missing.scn: cannot be read"), std::string::npos);
    std::ofstream(folder / "absent.scn") << "include nowhere.steps\n";
    EXPECT_NE(errorOf("absent.scn").find("absent.scn:1: " + (folder / "nowhere.steps").string() + " cannot be read"),
              std::string::npos);
    std::filesystem::remove_all(folder);
}

TEST(Script, DurationsAddTheirPartsAndKeepTheSign) {
    // The sign is optional and parts are added: "+1h30m" is 3600 + 1800 = 5400, and "-30m" is -(30
    // * 60) = -1800. Fractions are allowed, so "+0.5h" gives 1800.
    const std::pair<std::string, double> good[] = {{"+2h", 7200}, {"-30m", -1800}, {"90s", 90}, {"+1h30m", 5400},
                                                   {"1d", 86400}, {"+0.5h", 1800}};
    // An empty optional never equals a number, so a duration that fails to parse fails here as
    // well.
    for (const auto& [text, seconds] : good) EXPECT_EQ(ParseDuration(text), seconds) << text;
    // Refused are an empty text, a lone sign, a number without a unit, a unit without a number, an
    // unknown unit, a second sign between parts and a doubled sign. The check asks whether the
    // optional holds a value, not whether that value is zero.
    for (const char* bad : {"", "+", "2", "h", "2x", "+2h-1m", "--2h"}) EXPECT_FALSE(ParseDuration(bad)) << bad;
}

}  // namespace
}  // namespace driver
