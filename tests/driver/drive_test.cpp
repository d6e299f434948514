// Runs the driver program on small scenarios against the real game, as CTest runs scenarios.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/file_storage.h"
#include "driver/game_process.h"
#include "engine/base/project_root.h"
#include "engine/render/image.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"

// POSIX leaves it to the program to declare this array of NAME=value strings, which ends with a
// null pointer.
extern char** environ;

namespace driver {
namespace {

namespace fs = std::filesystem;

// What one run of the driver left behind. The status is its exit code, or 128 plus the signal
// number when a signal ended it, so death by SIGABRT (6) reads 134. The output holds stdout and
// stderr together, in the order they were written.
struct Outcome {
    int status = -1;
    std::string output;
};

// Gives each test a scratch folder and runs the real driver program in a child process. Start
// writes the script and spawns, Finish waits and reads the output, and Drive does both. The script
// and the output have fixed names, so the runs of one test must follow one another: a second Start
// before Finish would overwrite the files of the first.
class DriveProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests apart that run at the same time. The
        // folder is emptied first, because an earlier process with the same id may have left one
        // behind.
        _folder = fs::temp_directory_path() /
                  ("driver-test-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_folder);
        fs::create_directories(_folder);
    }
    void TearDown() override { fs::remove_all(_folder); }

    // Looks for the driver in the folder of the path that SelfProgram answers, so the driver has
    // to be built there before these tests run.
    static fs::path Program() { return SelfProgram().parent_path() / "quorvane-drive"; }

    // Starts the driver on `script`; answers its pid. Its output goes to a file of the test.
    pid_t Start(const std::string& script, std::vector<std::string> arguments = {},
                std::vector<std::string> environment = {}) {
        // The stream is a temporary, so the script is flushed and closed at the end of this
        // statement, before the driver can open it.
        std::ofstream(_folder / "script.scn") << script;
        // The script's path goes last, after options such as --size 360x640; Spawn puts the
        // program's own name in front.
        arguments.push_back((_folder / "script.scn").string());
        return Spawn(std::move(arguments), std::move(environment));
    }

    // This process's environment with the assets folder set to a fixture of tests/driver.
    static std::vector<std::string> WithAssets(const std::string& fixture) {
        // The fixture's value is added first and an inherited one is skipped in the loop, so the
        // child finds exactly one QUORVANE_ASSETS in its environment.
        std::vector<std::string> variables{"QUORVANE_ASSETS=" + engine::ProjectRoot().string() +
                                           "/tests/driver/fixtures/" + fixture};
        for (char** entry = environ; *entry; ++entry) {
            // rfind from position 0 can match only at the start, which makes this a prefix test: a
            // variable that merely has the name somewhere in its value is kept.
            if (std::string_view(*entry).rfind("QUORVANE_ASSETS=", 0) != 0)
                variables.emplace_back(*entry);
        }
        return variables;
    }

    // Launches the driver with these arguments and returns without waiting; Finish must follow to
    // reap the child. An empty environment stands for this process's own, not for one without
    // variables. The vectors are taken by value because argv and envp point into their strings,
    // which must stay in place until posix_spawn returns.
    pid_t Spawn(std::vector<std::string> arguments, std::vector<std::string> environment = {}) {
        std::vector<char*> envp;
        for (std::string& variable : environment) envp.push_back(variable.data());
        envp.push_back(nullptr);
        const std::string program = Program().string();
        // Inserted before the pointers are gathered: an insert after that would move the strings
        // and leave argv pointing at the wrong places.
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const std::string output = (_folder / "output.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The order counts: descriptor 1 must already be the file when 2 is made a copy of it. As
        // copies of one open file they share its write position, so neither stream overwrites the
        // other.
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        // posix_spawn returns the error number itself and 0 for success, so the result is compared
        // directly instead of through errno.
        EXPECT_EQ(::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(),
                                environment.empty() ? environ : envp.data()),
                  0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    // Blocks until the driver has ended and only then reads its output. No time limit is set here;
    // a wait in a script is bounded by the driver itself, as with the 120 s in the reports below.
    Outcome Finish(pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        std::ifstream in(_folder / "output.txt");
        std::stringstream text;
        text << in.rdbuf();
        return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), text.str()};
    }

    Outcome Drive(const std::string& script, std::vector<std::string> arguments = {},
                  std::vector<std::string> environment = {}) {
        return Finish(Start(script, std::move(arguments), std::move(environment)));
    }

    // Holds the script, the output and the pictures and saves a test makes. TearDown deletes it
    // even after a failure, which is why the assertions stream the output into their messages.
    fs::path _folder;
};

// Uses no fixture: the comment line, the time, focus and clock lines and the dump all have to be
// accepted, and the game must log no error of its own meanwhile, since an error that is not
// allowed would fail the run.
TEST_F(DriveProgram, AScriptWhoseLinesHoldExitsZero) {
    const Outcome outcome =
        Drive("# nothing but time\nrun 1\nfocus off\nrun 0.5\nfocus on\nclock +2h device\ndump\n");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
}

TEST_F(DriveProgram, AWaitThatNeverHoldsFailsAfterTheTimeOutWithTheScreensAndTheLog) {
    const Outcome outcome = Drive("run 1\nwait text \"no such text\"\nrun 1\n");
    // A script that fails ends with 1; a command line that is refused ends with 2.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.output.find("FAILED "), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("script.scn:2: wait text \"no such text\"\n"
                                  "  \"no such text\" did not show within 120 s"),
              std::string::npos)
        << outcome.output;
    EXPECT_NE(outcome.output.find("Open screens:"), std::string::npos);
    EXPECT_NE(outcome.output.find("End of the log:"), std::string::npos);
}

// The cases that hold share one run, while every failure needs a run of its own because it ends
// the run with status 1.
TEST_F(DriveProgram, WaitsAndChecksSeeOnlyTheTextsAPlayerCouldRead) {
    // The log wait stands before and after "scene Texts". The first passes the entry written at
    // the start, so the second can be met only by the entry of the reload.
    const Outcome held = Drive(
        "wait screen Page\nwait text \"Hello there\"\nwait text \"Tap to start\"\n"
        "expect no text \"Faded away\"\nexpect no text \"Off the screen\"\nexpect no text "
        "\"Switched off\"\n"
        "wait gone Nowhere\nwait log \"Loaded scene Texts\"\nscene Texts\nwait log \"Loaded scene "
        "Texts\"\n"
        "wait text \"Hello there\"\nexpect count \"Hello there\" 1\nexpect count \"Faded away\" "
        "0\n",
        {}, WithAssets("screens"));
    EXPECT_EQ(held.status, 0) << held.output;

    // Each pair is a script and the reason that its report must give.
    const std::pair<std::string, std::string> failures[] = {
        {"wait text \"Faded away\"", "\"Faded away\" did not show within 120 s"},
        {"wait screen Page\nexpect no text \"Tap to start\"", "\"Tap to start\" is on screen"},
        {"wait screen Page\nexpect count \"Tap to start\" 2",
         "\"Tap to start\" is shown once, not 2 times"},
        {"wait screen Shop", "screen Shop did not open within 120 s"},
        {"wait screen Page\nwait gone Page", "screen Page was still open after 120 s"},
        // A wait passes the entry it found: the second needs a second entry.
        {"wait log \"Loaded scene Texts\"\nwait log \"Loaded scene Texts\"",
         "no log entry with \"Loaded scene Texts\" within 120 s"},
    };
    for (const auto& [script, reason] : failures) {
        const Outcome failed = Drive(script + "\n", {}, WithAssets("screens"));
        EXPECT_EQ(failed.status, 1) << script;
        // The line breaks and the indent around the reason make it match a whole line of the
        // report, not a part of a longer one.
        EXPECT_NE(failed.output.find("\n  " + reason + "\n"), std::string::npos) << failed.output;
        // All of these scripts fail with Page open, so the report lists the same two texts each
        // time. They are matched as one piece: a text that no player could read would break the
        // match if it were listed between them.
        EXPECT_NE(failed.output.find(
                      "Open screens:\n  Page\n    \"Hello there\"\n    \"Tap to start\"\n"),
                  std::string::npos)
            << failed.output;
    }
}

// A wait for a log entry moves on past what it finds, but this check looks at the whole run so
// far. The text need only be a part of an entry: "scene Texts" is found in "Loaded scene Texts".
TEST_F(DriveProgram, ExpectNoLogFailsOnAnyEntryOfTheRunThatHoldsTheText) {
    const Outcome held = Drive(
        "wait log \"Loaded scene Texts\"\nexpect no log \"Loaded scene Elsewhere\"\n", {},
        WithAssets("screens"));
    EXPECT_EQ(held.status, 0) << held.output;

    // Passed by a wait or not, an entry written counts.
    const Outcome failed = Drive(
        "wait log \"Loaded scene Texts\"\nexpect no log \"scene Texts\"\n", {},
        WithAssets("screens"));
    EXPECT_EQ(failed.status, 1) << failed.output;
    // Only the fixed beginning of the reason is matched, up to the bracket before the entry's
    // level; the entry's own text is looked for separately, so its level is left open.
    EXPECT_NE(failed.output.find("\n  an entry was logged: ["), std::string::npos) << failed.output;
    EXPECT_NE(failed.output.find("Loaded scene Texts"), std::string::npos) << failed.output;
}

// The two scripts differ in when they ask. The first waits for the page and lets a second pass
// before it counts 120 frames; the second asks at once, while the game is still loading.
TEST_F(DriveProgram, SteadyFramesFailOnTheFirstAllocationOfTheGamesThread) {
    // A page of still texts, once drawn, runs its frames without one.
    const Outcome still =
        Drive("wait screen Page\nrun 1\nexpect steady frames 120\n", {}, WithAssets("screens"));
    EXPECT_EQ(still.status, 0) << still.output;
    // The game's first frames load its scenes.
    const Outcome loading = Drive("expect steady frames 3\n");
    EXPECT_EQ(loading.status, 1);
    EXPECT_NE(loading.output.find("script.scn:1: expect steady frames 3\n  "), std::string::npos)
        << loading.output;
    // The match starts at " of 3", which leaves open what stands before it in the line. That the
    // first allocation falls in frame 1 is required.
    EXPECT_NE(loading.output.find(" of 3 steady frames, the first in frame 1\n"), std::string::npos)
        << loading.output;
}

// A target holds when its upper edge meets that of its view, and the view itself passes too. A
// miss is told with its direction and distance: Lower lies 200 px below the top, Raised is cut 50
// px above it. A target in quotes is found by its text, so "Lower row" leads to the label inside
// Lower and is measured the same 200 px down.
TEST_F(DriveProgram, TheTopLineMeasuresATargetAgainstTheTopOfItsView) {
    const Outcome held =
        Drive("scene List\nexpect at top First\nexpect at top View\n", {}, WithAssets("screens"));
    EXPECT_EQ(held.status, 0) << held.output;

    const std::pair<std::string, std::string> failures[] = {
        {"expect at top Lower", "Lower (List/View/Lower) lies 200 px below the top of its view"},
        {"expect at top \"Lower row\"", "\"Lower row\" (List/View/Lower/Label) lies 200 px below"},
        {"expect at top Raised",
         "Raised (List/View/Raised) is cut 50 px above the top of its view"},
        {"expect at top Nowhere", "Nowhere is not drawn"},
    };
    for (const auto& [line, reason] : failures) {
        const Outcome failed = Drive("scene List\n" + line + "\n", {}, WithAssets("screens"));
        EXPECT_EQ(failed.status, 1) << line;
        // No line break follows the reason here, so only the beginning of the line is matched; the
        // rest of the "Lower row" line stays open.
        EXPECT_NE(failed.output.find("\n  " + reason), std::string::npos) << failed.output;
    }
}

// The tidy page is checked at two sizes, because a layout that fits one may break at another. The
// closing line "expect every screen tidied" depends on the checks that have passed earlier in the
// same run, which the last case below shows from the other side.
TEST_F(DriveProgram, TheLayoutCheckPassesATidyPageAndNamesEachFaultOfAnUntidyOne) {
    const Outcome tidy = Drive(
        "wait screen Page\nexpect tidy\nsize 1080x1920\nexpect tidy\n"
        "expect every screen tidied\n",
        {}, WithAssets("untidy"));
    EXPECT_EQ(tidy.status, 0) << tidy.output;

    const Outcome untidy =
        Drive("wait screen Page\nscene Untidy\nwait text \"Training\"\nexpect tidy\n", {},
              WithAssets("untidy"));
    EXPECT_EQ(untidy.status, 1) << untidy.output;
    // Each fragment stands for one fault. Those that end in "by" leave the distance open, so a
    // small shift in the measured text does not break the test.
    for (const std::string fault : {
             "\"Training\" and \"Maybe a new gadget\" are drawn over each other",
             "\"A sentence far too long for its little box\" runs past its box",
             "\"Cut short to fit the box\" is cut short to fit its box (Page/Cut)",
             "\"Under the button\" is hidden behind the button Page/Odds (Page/Hidden)",
             "\"Off the edge\" runs past its panel Page/Note by",
             "\"No room\" runs past its box by",
             "the buttons Page/Left and Page/Right are drawn over each other",
             "Page/Row/B leaves its layout group Page/Row by",
         }) {
        EXPECT_NE(untidy.output.find(fault), std::string::npos) << fault << "\n" << untidy.output;
    }
    // The total must equal the eight fragments above, so a fault reported wrongly fails the test
    // just as a missing one does.
    EXPECT_NE(untidy.output.find("the screen is not tidy (8 faults)"), std::string::npos)
        << untidy.output;

    // Page is opened but never checked. Opening it is not enough: without a passed "expect tidy"
    // the closing line must fail instead of holding for want of anything to look at.
    const Outcome unchecked =
        Drive("wait screen Page\nexpect every screen tidied\n", {}, WithAssets("untidy"));
    EXPECT_EQ(unchecked.status, 1);
    EXPECT_NE(unchecked.output.find("no \"expect tidy\" has passed yet"), std::string::npos)
        << unchecked.output;
}

TEST_F(DriveProgram, AShotIsAPictureOfTheScreenAtItsSize) {
    // SetUp makes only the test's own folder, not "pictures" inside it, so the shot line has to
    // create the folders on its way.
    const fs::path file = _folder / "pictures/texts.png";
    const Outcome outcome = Drive("wait text \"Hello there\"\nshot " + file.string() + "\n",
                                  {"--size", "360x640"}, WithAssets("screens"));
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    const engine::render::Image picture = engine::render::ReadImageFile(file.string());
    // The size is asserted, not just expected, because the loops below read rows up to 439 and
    // need a picture that has them.
    ASSERT_EQ(picture.Width(), 360);
    ASSERT_EQ(picture.Height(), 640);
    // The title's white letters lie in the top band; the middle is the page's blue alone.
    const auto whiteIn = [&](int top, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < picture.Width(); ++x) {
                const engine::render::Color c = picture.Pixel(x, y);
                // A pixel counts as white when all three channels are above 0.9, so the blended
                // edges of the letters drop out and their cores remain. The comparison adds 1 or
                // 0.
                count += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
            }
        }
        return count;
    };
    // More than 50 white pixels prove that letters were drawn without tying the test to the exact
    // shapes of a font. In rows 200 to 439 a single one would be too many.
    EXPECT_GT(whiteIn(0, 60), 50);
    EXPECT_EQ(whiteIn(200, 440), 0);
}

// A target in quotes is a text and a bare word is an object, whose path is matched by its end:
// Play and Gallery/Play mean the same button. The first script holds throughout; each line of the
// table is then refused in a run of its own, with a reason that tells the cases apart.
TEST_F(DriveProgram, PointerLinesReachOnlyWhatAFingerCould) {
    // Every hold needs its release before the next press, since a press while the pointer is held
    // is refused. A name that does not exist counts as hidden, so "expect hidden Nowhere" holds
    // here although "expect uncovered Nowhere" fails below.
    const Outcome held = Drive(
        "wait text \"Play\"\ntap \"Play\"\ntap Sound\nhold Gallery/Music\nrelease\n"
        "key Escape\ntype \"abc\"\nexpect hidden \"Away\"\nexpect hidden Nowhere\n"
        "expect sprite Gallery/Play \"kit/shine\"\nexpect uncovered \"Play\"\n"
        "expect uncovered Gallery/Play\nexpect opaque \"Play\"\nexpect apart Play Sound\ndump\n",
        {}, WithAssets("gallery"));
    EXPECT_EQ(held.status, 0) << held.output;
    // The dump lists what a tap reaches now: not the covered, locked or far-away buttons.
    EXPECT_NE(held.output.find("Gallery\n  \"Play\"\n"), std::string::npos) << held.output;
    // The three lines are matched as one piece, so another button listed between them would fail
    // the test. Shop is looked for separately below, because it could also be listed before or
    // after them.
    EXPECT_NE(held.output.find("  tap Gallery/Play\n  tap Gallery/Sound\n  tap Gallery/Music\n"),
              std::string::npos)
        << held.output;
    EXPECT_EQ(held.output.find("tap Gallery/Shop"), std::string::npos);
    // The covered button's label is no visible text either; the cover's own note is.
    EXPECT_EQ(held.output.find("\"Shop\""), std::string::npos) << held.output;
    EXPECT_NE(held.output.find("\"Covered\""), std::string::npos) << held.output;

    // The reason must name the real obstacle: what covers the target, that it is locked or off the
    // screen, or that no such target exists. A misspelt name must not read like a button that is
    // covered.
    const std::pair<std::string, std::string> refused[] = {
        {"tap \"Shop\"", "\"Shop\" is covered by Gallery/Cover"},
        {"tap Shop", "Gallery/Shop is covered by Gallery/Cover"},
        {"tap \"Locked\"", "\"Locked\" is not interactable"},
        {"tap \"Away\"", "\"Away\" is not on screen"},
        {"tap \"Nothing\"", "unknown target: no text \"Nothing\""},
        {"tap Nowhere/Button", "unknown target: no object at a path ending in Nowhere/Button"},
        {"tap Cover", "Gallery/Cover takes no taps"},
        {"drag Music 10 0", "Gallery/Music takes no drags"},
        {"release", "no pointer is held"},
        {"move 10 0", "no pointer is held"},
        {"hold \"Play\"\ntap Sound", "a pointer is already held"},
        // Drawn beneath a cover is still drawn: a player sees it through or around the cover.
        {"expect hidden Shop", "Shop is drawn (Gallery/Shop"},
        {"expect hidden \"Play\"", "\"Play\" is drawn (Gallery/Play"},
        {"expect sprite Play \"kit/star\"", "the pictures drawn at Play show kit/round"},
        {"expect sprite Away \"kit/round\"", "no picture is drawn at Away"},
        // What lies over a part of the target is named, though no tap is asked of it.
        {"expect uncovered Shop", "Shop (Gallery/Shop) is covered by Gallery/Cover"},
        {"expect uncovered Nowhere", "Nowhere is not drawn"},
        {"expect opaque \"Away\"", "\"Away\" is not drawn"},
        // Boxes over each other, whatever covers what.
        {"expect apart Shop Note", "Shop (Gallery/Shop"},
        {"expect apart Play Nowhere", "Nowhere is not drawn"},
    };
    for (const auto& [line, reason] : refused) {
        // The wait comes first so that the failure stems from the line under test and not from a
        // page that is still loading.
        const Outcome failed =
            Drive("wait text \"Play\"\n" + line + "\n", {}, WithAssets("gallery"));
        EXPECT_EQ(failed.status, 1) << line;
        EXPECT_NE(failed.output.find("\n  " + reason), std::string::npos) << failed.output;
    }
}

// Sounds are kept in the order they were heard, and a wait moves on past the one it finds. The two
// taps give kit/tap and then kit/toggle, so the waits must ask for them in that order. Before the
// first tap "expect no sound kit/tap" holds; after it the same line fails.
TEST_F(DriveProgram, SoundLinesHearWhatThePlayerWouldInTheOrderItPlayed) {
    const Outcome held = Drive(
        "wait text \"Play\"\nexpect no sound kit/tap\ntap \"Play\"\ntap Sound\n"
        "expect no sound kit/popup\nwait sound kit/tap\nwait sound kit/toggle within 1\n",
        {}, WithAssets("gallery"));
    EXPECT_EQ(held.status, 0) << held.output;

    // The list after "heard:" leaves out what earlier waits have passed. In the second script the
    // first wait takes kit/tap, so the report of the second wait names kit/toggle alone.
    const std::pair<std::string, std::string> failures[] = {
        {"tap \"Play\"\nexpect no sound kit/tap", "the sound kit/tap was heard"},
        // A wait passes the sounds it finds: the second needs a second tap.
        {"tap \"Play\"\ntap Sound\nwait sound kit/tap\nwait sound kit/tap within 2",
         "the sound kit/tap was not heard within 2 s (heard: kit/toggle)"},
        {"wait sound kit/nothing within 1",
         "the sound kit/nothing was not heard within 1 s (heard: none)"},
    };
    for (const auto& [script, reason] : failures) {
        const Outcome failed =
            Drive("wait text \"Play\"\n" + script + "\n", {}, WithAssets("gallery"));
        EXPECT_EQ(failed.status, 1) << script;
        EXPECT_NE(failed.output.find("\n  " + reason + "\n"), std::string::npos) << failed.output;
    }
}

// The first line requires that the game starts with an empty clipboard, whatever an earlier run
// left. Typing alone copies nothing, only the copy key does, so the failing script that types
// "abc" still finds "". The é checks that letters beyond ASCII pass unchanged through the script,
// the typing and the clipboard.
TEST_F(DriveProgram, TheClipboardLineReadsWhatTheGameCopied) {
    const Outcome held = Drive(
        "expect clipboard \"\"\nscene Clipboard\ntap Field\ntype \"Zoé 42\"\nkey Ctrl+C\n"
        "expect clipboard \"Zoé 42\"\nkey Return\nexpect clipboard of Field\n",
        {}, WithAssets("gallery"));
    EXPECT_EQ(held.status, 0) << held.output;

    // The form "of Field" takes the text drawn at the target as the expected one and therefore
    // also quotes it in the reason. With no text drawn there it has nothing to compare and fails,
    // instead of matching the empty clipboard.
    const std::pair<std::string, std::string> failures[] = {
        {"expect clipboard \"Zoé\"", "the clipboard holds \"\", not \"Zoé\""},
        {"tap Field\ntype \"abc\"\nkey Return\nexpect clipboard of Field",
         "the clipboard holds \"\", not the text drawn at Field (\"abc\")"},
        {"expect clipboard of Nowhere", "no text is drawn at Nowhere"},
    };
    for (const auto& [script, reason] : failures) {
        const Outcome failed =
            Drive("scene Clipboard\n" + script + "\n", {}, WithAssets("gallery"));
        EXPECT_EQ(failed.status, 1) << script;
        EXPECT_NE(failed.output.find("\n  " + reason + "\n"), std::string::npos) << failed.output;
    }
}

// Both objects stand in the same scene, so the two runs differ only in the name asked for. Behind
// has no parent, its path equals its name, and the reason therefore says "Behind (Behind)"; what
// covers it is named by its full path.
TEST_F(DriveProgram, AThingOfTheWorldIsCoveredByAPictureOfACanvasAcrossIt) {
    const Outcome clear =
        Drive("scene World\nrun 0.1\nexpect uncovered Clear\n", {}, WithAssets("gallery"));
    EXPECT_EQ(clear.status, 0) << clear.output;
    const Outcome covered =
        Drive("scene World\nrun 0.1\nexpect uncovered Behind\n", {}, WithAssets("gallery"));
    EXPECT_EQ(covered.status, 1);
    EXPECT_NE(covered.output.find("\n  Behind (Behind) is covered by Front/Panel\n"),
              std::string::npos)
        << covered.output;
}

// The two pictures come from one game, taken just before and just after the drag, and the pixels
// are the evidence that the knob moved. No size line stands between them, so both have the same
// width and height and can be compared pixel by pixel.
TEST_F(DriveProgram, ADragMovesASlidersKnob) {
    const fs::path before = _folder / "before.png";
    const fs::path after = _folder / "after.png";
    const Outcome outcome = Drive("wait text \"Play\"\nshot " + before.string() +
                                      "\ndrag Volume 150 0\nshot " + after.string() + "\n",
                                  {}, WithAssets("gallery"));
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    const engine::render::Image a = engine::render::ReadImageFile(before.string());
    const engine::render::Image b = engine::render::ReadImageFile(after.string());
    // Only the slider's band, in the lower part of the screen, changes.
    const auto differs = [&](int top, int bottom) {
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < a.Width(); ++x) {
                const auto p = a.Pixel(x, y);
                const auto q = b.Pixel(x, y);
                if (p.r != q.r || p.g != q.g || p.b != q.b) return true;
            }
        }
        return false;
    };
    // The lowest quarter must change and the upper half must not. The rows between them belong to
    // neither check, so the slider's exact position is left open.
    EXPECT_TRUE(differs(a.Height() * 3 / 4, a.Height()));
    EXPECT_FALSE(differs(0, a.Height() / 2));
}

// Three fixtures tell apart a game that plays on, one that is stuck for good and one that is
// merely busy. The monkey has to give up on the second, yet be patient enough to outlast the three
// seconds of the third; a quicker verdict would fail games that show a waiting screen.
TEST_F(DriveProgram, TheMonkeyPlaysOnUntilNothingResponds) {
    const Outcome gallery = Drive("wait text \"Play\"\nmonkey 1 200\n", {}, WithAssets("gallery"));
    EXPECT_EQ(gallery.status, 0) << gallery.output;
    // Two seconds in, a clear pane covers every button of this one.
    const Outcome frozen = Drive("wait text \"Play\"\nmonkey 1 200\n", {}, WithAssets("frozen"));
    EXPECT_EQ(frozen.status, 1);
    EXPECT_NE(
        frozen.output.find("script.scn:2: monkey 1 200\n  nothing on screen responds any more"),
        std::string::npos)
        << frozen.output;
    // Here the pane lies over the buttons for three seconds only, as a waiting screen does.
    const Outcome waiting = Drive("wait text \"Play\"\nmonkey 1 200\n", {}, WithAssets("waiting"));
    EXPECT_EQ(waiting.status, 0) << waiting.output;
}

// The first game of a script answers to the name A without a line that says so. "game B" starts
// the second player and makes it the current one, and "game A" switches back, so the notification
// is awaited by A. The login is awaited first, so that A is known to the server before B adds it.
TEST_F(DriveProgram, AGameLineStartsAnotherPlayerOnItsOwnSavesAgainstTheSameServer) {
    // B befriends A: a player of its own device, signed in to the same game server.
    const Outcome two = Drive(
        "wait log \"Logged in to the game server\"\ngame B\nsocial add A\ngame A\n"
        "wait notification 300\n");
    EXPECT_EQ(two.status, 0) << two.output;
    // A line that names another game needs that game to have been started by a "game" line; C
    // never was.
    const Outcome unknown = Drive("social add C\n");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.output.find("no game C is running"), std::string::npos) << unknown.output;
}

// The save folder is filled through the engine's own stores, so the files have the form that the
// game itself writes, and --data-dir then hands the folder to the runs. "expect saved" finds a
// value by its key, whether it lies in the preferences or in a file of FileStorage.
TEST_F(DriveProgram, ExpectSavedReadsWhatIsOnDiskAndTheDiskCanFill) {
    const fs::path saves = _folder / "saves";
    engine::Preferences::Open(saves / engine::DataFolder::PreferencesFile);
    engine::Preferences::SetString("Player.Name", "Zoé");
    // Stored as a number, but "expect saved" compares text, which is why the scripts ask for "3"
    // in quotes.
    engine::Preferences::SetInt("Launches", 3);
    ASSERT_TRUE(engine::Preferences::Save());
    // Saved and closed before any run starts, because from then on the game reads and writes the
    // same file.
    engine::Preferences::Close();
    engine::DataFolder::Open(saves);
    // In the scripts the same JSON needs a backslash before each of its quotes, since a text there
    // stands in double quotes itself.
    pellwick::data::FileStorage::SetStringStatic("Player/Profile", R"({"level":4})");
    engine::DataFolder::Close();

    // With the disk full the game's own saves at start fail, which the log shows, and so does
    // the text tables' update that cannot keep what it downloaded, with the loading steps that
    // wait for it, if the start gets that far; the values on disk stay as they were.
    const Outcome held = Drive(
        "expect saved Player.Name \"Zoé\"\nexpect saved Launches \"3\"\n"
        "allow \"No space left on device\"\n"
        "allow \"LocalizationLiveUpdater\"\nallow \"so we are failing the initialization of\"\n"
        "allow \"services manager failed, required managers failed\"\n"
        "disk full\nrun 0.5\nrestart\nrun 0.5\n"
        "disk ok\nkill\nexpect saved Launches \"3\"\nexpect saved Player.Name \"Zoé\"\n"
        "expect saved Player/Profile \"{\\\"level\\\":4}\"\n",
        {"--data-dir", saves.string()});
    EXPECT_EQ(held.status, 0) << held.output;
    // An error that was allowed must not appear in the output of a run that held.
    EXPECT_EQ(held.output.find("No space left"), std::string::npos) << held.output;
    // The same fault without the "allow" lines has to end the run. This shows that "disk full"
    // really takes effect and that the run above held only because its errors were allowed.
    const Outcome full = Drive("disk full\nrun 0.5\n", {"--data-dir", saves.string()});
    EXPECT_EQ(full.status, 1);
    // Whichever save comes first at boot fails first: the device id's file or the preferences.
    EXPECT_NE(full.output.find("an error was logged: [error] "), std::string::npos) << full.output;
    EXPECT_NE(full.output.find("No space left on device"), std::string::npos) << full.output;

    const std::pair<std::string, std::string> failures[] = {
        {"expect saved Launches \"4\"", "Launches is saved as \"3\", not \"4\""},
        {"expect saved Coins \"1\"", "no value is saved under Coins"},
        {"expect saved Player/Profile \"{}\"",
         "Player/Profile is saved as \"{\"level\":4}\", not \"{}\""},
    };
    for (const auto& [line, reason] : failures) {
        const Outcome failed = Drive(line + "\n", {"--data-dir", saves.string()});
        EXPECT_EQ(failed.status, 1) << line;
        EXPECT_NE(failed.output.find("\n  " + reason + "\n"), std::string::npos) << failed.output;
    }
    // Without --data-dir the run gets saves of its own, in which the values stored above do not
    // exist.
    const Outcome fresh = Drive("expect saved Launches \"3\"\n");
    EXPECT_EQ(fresh.status, 1);
    EXPECT_NE(fresh.output.find("no value is saved under Launches"), std::string::npos)
        << fresh.output;

    // "as": the text another game saved under the key, read from that game's own folder.
    const Outcome same =
        Drive("expect saved Launches as A\ngame B\nrun 0.2\nexpect saved Launches as A\n",
              {"--data-dir", saves.string()});
    EXPECT_EQ(same.status, 1);
    EXPECT_NE(same.output.find(":4: expect saved Launches as A"), std::string::npos) << same.output;
    EXPECT_NE(same.output.find("no value is saved under Launches"), std::string::npos)
        << same.output;
    // Here the other side is missing: the reason must name game C, so that it cannot be mistaken
    // for a gap in the current game's saves.
    const Outcome absent = Drive("expect saved Launches as C\n", {"--data-dir", saves.string()});
    EXPECT_EQ(absent.status, 1);
    EXPECT_NE(absent.output.find("game C has no value saved under Launches"), std::string::npos)
        << absent.output;
}

// The two reasons differ: Shop is no UI id at all, while PopupWaitingForDorvel is a known id that
// lacks a config. Both scripts first wait for the end of loading, so that the answer is about the
// id and not about a game that is not ready.
TEST_F(DriveProgram, AnOpenLineNamesAnUnknownIdOrAScreenWithoutConfig) {
    const struct {
        const char* line;
        const char* says;
    } cases[] = {
        {"open Shop", "no screen has the UI id Shop"},
        {"open PopupWaitingForDorvel", "no config for the UI id PopupWaitingForDorvel"},
    };
    for (const auto& c : cases) {
        const Outcome outcome =
            Drive("wait log \"loading step end at 100%\"\n" + std::string(c.line) + "\n");
        EXPECT_EQ(outcome.status, 1) << c.line;
        EXPECT_NE(outcome.output.find(c.says), std::string::npos) << outcome.output;
    }
    // The counterpart that holds: after the same wait, an id with a config opens, so the failures
    // above come from the ids alone.
    EXPECT_EQ(Drive("wait log \"loading step end at 100%\"\nopen LoadingUIElement\n").status, 0);
}

// The pair of taps is the probe. The first opens the popup, which covers the button, so the second
// gets through only if the popup was closed in between. Repeating the pair after "restart" shows
// that the dismiss line also applies to a game process started later.
TEST_F(DriveProgram, ADismissedScreenIsClosedWheneverItOpensAlsoAfterARestart) {
    // A player past the first race, at home.
    const std::string home =
        R"(remote game_data.TUTORIAL_STEPS [{"STEP_NAME":"first_race","ENABLED":false}])"
        "\nwait text \"PLAY\"\nrun 1\n";
    const std::string twoTaps = "tap ProfileButton\nrun 1\ntap ProfileButton\nrun 1\n";
    const Outcome dismissed = Drive("dismiss PlayerProfilePopup\n" + home + twoTaps +
                                    "restart\nwait text \"PLAY\"\nrun 1\n" + twoTaps);
    EXPECT_EQ(dismissed.status, 0) << dismissed.output;
    // Without the line, the popup covers the button it came from.
    const Outcome shown = Drive(home + twoTaps);
    EXPECT_EQ(shown.status, 1);
    EXPECT_NE(shown.output.find("is covered by"), std::string::npos) << shown.output;
    // A misspelt id has to fail the run; otherwise the line would quietly never match a screen.
    const Outcome unknown = Drive("dismiss Shop\nrun 1\n");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.output.find("no screen has the UI id Shop"), std::string::npos)
        << unknown.output;
}

// The first run shows that session_start is stored with platform=android. The second asks for the
// same event with another platform, so only the pair can make it fail: a match on the name alone
// would let it pass.
TEST_F(DriveProgram, WaitEventMatchesTheNameAndEveryPairOfAStoredMessage) {
    EXPECT_EQ(Drive("wait event session_start platform=android\n").status, 0);
    const Outcome outcome = Drive("wait event session_start platform=console\n");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.output.find("stored no analytics event session_start platform=console"),
              std::string::npos)
        << outcome.output;
}

TEST_F(DriveProgram, AMalformedScriptFailsBeforeTheGameStartsNamingFileAndLine) {
    const Outcome outcome = Drive("run 1\nwait text Play\n");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.output.find("script.scn:2: the text must be in double quotes"),
              std::string::npos)
        << outcome.output;
    // The report of a failure in a running game contains this heading, so its absence is the sign
    // that no game had been started.
    EXPECT_EQ(outcome.output.find("End of the log:"), std::string::npos);
}

// --size sets the screen for the first picture and the size line changes it in the running game.
// Both sizes have the shape 9:16 (360/640 and 1080/1920 are both 0.5625), so only the scale
// changes. The text is awaited again before the second shot, so that the page is drawn at the new
// size.
TEST_F(DriveProgram, ASizeLineResizesTheScreenForTheShotsThatFollow) {
    const fs::path small = _folder / "pictures/small.png";
    const fs::path large = _folder / "pictures/large.png";
    const Outcome outcome =
        Drive("wait text \"Hello there\"\nshot " + small.string() + "\nsize 1080x1920\n" +
                  "wait text \"Hello there\"\nshot " + large.string() + "\n",
              {"--size", "360x640"}, WithAssets("screens"));
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    const engine::render::Image before = engine::render::ReadImageFile(small.string());
    const engine::render::Image after = engine::render::ReadImageFile(large.string());
    EXPECT_EQ(before.Width(), 360);
    EXPECT_EQ(before.Height(), 640);
    EXPECT_EQ(after.Width(), 1080);
    EXPECT_EQ(after.Height(), 1920);
}

// "540x960x2" begins with a valid size, so it is refused only if the reader also checks that
// nothing follows. The last line shows that 540x960 itself is accepted.
TEST_F(DriveProgram, BadCommandLinesAreRefused) {
    EXPECT_EQ(Drive("run 1\n", {"--size", "big"}).status, 2);
    EXPECT_EQ(Drive("run 1\n", {"--size", "540x960x2"}).status, 2);
    EXPECT_EQ(Drive("run 1\n", {"--size", "540x960"}).status, 0);
}

// Both runs end with 1, but for different reasons, so the output has to be checked as well.
// "allow" silences the entry in the log, matched by a part of its text; it does not excuse the
// scene line, which still fails because the scene did not load.
TEST_F(DriveProgram, AnErrorInTheLogFailsTheRunUnlessAllowed) {
    // Loading a scene that does not exist is an error of the game's own.
    const Outcome failed = Drive("run 1\nscene NoSuchScene\n");
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.output.find("an error was logged: [error]"), std::string::npos)
        << failed.output;

    const Outcome allowed = Drive("allow \"NoSuchScene\"\nscene NoSuchScene\n");
    EXPECT_EQ(allowed.status, 1);
    EXPECT_EQ(allowed.output.find("an error was logged"), std::string::npos) << allowed.output;
    EXPECT_NE(allowed.output.find("scene NoSuchScene did not load"), std::string::npos)
        << allowed.output;
}

// Both runs use one folder through --data-dir. A restart and a kill must leave its files alone; a
// wipe must delete everything in it, subfolders included, but keep the folder itself, into which
// the next game saves.
TEST_F(DriveProgram, RestartKillAndWipeEachStartANewGameOnTheSameSaves) {
    const fs::path saves = _folder / "saves";
    fs::create_directories(saves / "folder");
    std::ofstream(saves / "kept.txt") << "x";
    std::ofstream(saves / "folder/inner.txt") << "x";
    const Outcome kept =
        Drive("run 1\nrestart\nrun 1\nkill\nrun 1\n", {"--data-dir", saves.string()});
    EXPECT_EQ(kept.status, 0) << kept.output;
    EXPECT_TRUE(fs::exists(saves / "kept.txt"));

    // The report's log shows which game wrote each entry: four processes by the end. The saves
    // hold the session of the first run's server, which this run's new server refuses.
    const Outcome wiped = Drive(
        "allow \"alias/setup\"\nallow \"Alias failed\"\n"
        "allow \"invalid bearer token\"\n"
        "allow \"failed initializing so we are failing\"\n"
        "allow \"Pellwick.RemoteSettings.RemoteSettingsService failed initializing\"\n"
        "allow \"Could not fetch player progression\"\n"
        "run 1\nwipe\nrestart\nkill\nwait text \"never\"\n",
        {"--data-dir", saves.string()});
    // The last line waits for a text that never shows, because the log with its game numbers is
    // printed in the report of a failure. The first game plus one each for wipe, restart and kill
    // makes game 4.
    EXPECT_EQ(wiped.status, 1);
    EXPECT_NE(wiped.output.find("game 4 [info]"), std::string::npos) << wiped.output;
    EXPECT_TRUE(fs::exists(saves));
    EXPECT_FALSE(fs::exists(saves / "kept.txt"));
    EXPECT_FALSE(fs::exists(saves / "folder"));
}

// A kill that is armed but never strikes must not go unnoticed: the script would otherwise seem to
// have tested a crash that did not happen. It fails the run at the end if it is still pending.
TEST_F(DriveProgram, AKillArmedForAWriteThatNeverComesFailsTheRun) {
    const Outcome never = Drive("run 1\nkill writing NoSuchKey\nrun 2\n");
    EXPECT_EQ(never.status, 1);
    EXPECT_NE(never.output.find("the game quit without writing NoSuchKey"), std::string::npos)
        << never.output;

    // A plain kill in between disarms it: the run then ends cleanly.
    EXPECT_EQ(Drive("run 1\nkill writing NoSuchKey\nkill\nrun 1\n").status, 0);

    // A second kill never takes the place of one that has not struck.
    const Outcome twice = Drive("run 1\nkill writing NoSuchKey\nkill writing OtherKey\n");
    // The reason names NoSuchKey, the kill that is still pending, not the OtherKey of the line
    // that failed.
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.output.find("the kill armed for NoSuchKey has not struck yet"),
              std::string::npos)
        << twice.output;
}

// "at restart" arms the kill and starts the new game in one line. As a separate line after a
// restart it could come too late for a write made in the first frames. Had the kill struck after
// the write instead of during it, the first check would find "2" and not "1".
TEST_F(DriveProgram, AKillArmedAtRestartMeetsAWriteOfTheStart) {
    // Each start counts one more session as its first frames run. The restarted game dies
    // writing the second count; the first stays on disk, and the next game counts on from it.
    const Outcome counted = Drive(
        "run 2\nkill writing event_occurence_session_start at restart\nrun 5\n"
        "expect saved event_occurence_session_start \"1\"\nrun 2\n"
        "expect saved event_occurence_session_start \"2\"\n");
    EXPECT_EQ(counted.status, 0) << counted.output;

    const Outcome never = Drive("run 1\nkill writing NoSuchKey at restart\nrun 2\n");
    EXPECT_EQ(never.status, 1);
    EXPECT_NE(never.output.find("the game quit without writing NoSuchKey"), std::string::npos)
        << never.output;
}

// "holding" narrows an armed kill: the commit must write the first key and also contain the
// second, so a given moment of a long start can be struck although the same file is written
// several times.
TEST_F(DriveProgram, AKillHoldingAKeyStrikesOnlyInACommitThatHoldsIt) {
    // The start of a 2.9 save writes its inventory a few times before the power patch's flag is
    // in it: the kill lets those commits through and dies in the one that brings the flag.
    const Outcome killed = Drive(
        "allow \"config not found for tag PopupTournamentStart_New\"\n"
        "saves tests/content/migrations/fixtures/save_2_9\n"
        "kill writing PlayerInventory.Inventory holding migration.PowerPatch2_0 at restart\n"
        "wait text \"PLAY\"\n");
    // Status 0 says two things: the kill did strike, since one still pending would have failed the
    // run, and the game started after it came as far as "PLAY" on the saves left on disk.
    EXPECT_EQ(killed.status, 0) << killed.output;

    // A key that no commit holds never kills, however many commits carry the file.
    const Outcome never = Drive(
        "run 1\nkill writing event_occurence_session_start holding NoSuchKey\nrestart\nrun 2\n");
    // The first key is written at every start, so without the "holding" part the kill would strike
    // at the restart. The reason must repeat both keys to show which condition was never met.
    EXPECT_EQ(never.status, 1);
    EXPECT_NE(never.output.find("the game quit without writing event_occurence_session_start "
                                "holding NoSuchKey"),
              std::string::npos)
        << never.output;
}

// Start and Finish are called separately here, because the signal has to be sent while the driver
// is still running its script.
TEST_F(DriveProgram, ACrashOfTheGameFailsTheRunWithItsSignal) {
    // The picture tells the test that the game is up and has gone on to the long run.
    const fs::path up = _folder / "up.png";
    // The run of 100000 is long enough to be still under way when the signal arrives.
    const pid_t driverPid = Start("shot " + up.string() + "\nrun 100000\n");
    // The game is the driver's one child; wait for it to be under way, then crash it.
    pid_t game = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Both conditions are needed: the child process exists before its game is up, and the picture
    // alone does not tell the pid. The deadline ends the loop if either never comes, and the
    // assertions below then fail.
    while ((!game || !fs::exists(up)) && std::chrono::steady_clock::now() < deadline) {
        // Linux lists the children of a thread in this file as pids. The id of a main thread
        // equals that of its process, so the driver's pid stands in both places. While there is no
        // child the file is empty and game stays 0.
        std::ifstream children("/proc/" + std::to_string(driverPid) + "/task/" +
                               std::to_string(driverPid) + "/children");
        children >> game;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // This must stop the test before the kill below: a kill with pid 0 signals the whole process
    // group of the caller, this test included.
    ASSERT_NE(game, 0);
    ASSERT_TRUE(fs::exists(up));
    // SIGABRT, because the sanitizers turn a SIGSEGV into their own report and status 1.
    ::kill(game, SIGABRT);
    const Outcome outcome = Finish(driverPid);
    EXPECT_EQ(outcome.status, 1);
    // Mostly in the long run; the kill may also land as the picture's line answers.
    const std::string crashed = "\n  the game crashed: it was killed by SIGABRT";
    EXPECT_TRUE(outcome.output.find("script.scn:2: run 100000" + crashed) != std::string::npos ||
                outcome.output.find("script.scn:1: shot " + up.string() + crashed) !=
                    std::string::npos)
        << outcome.output;
    EXPECT_NE(outcome.output.find("End of the log:"), std::string::npos);
}

// The driver runs a local game server unless told otherwise, and the "server", "remote" and "clock
// ... server" lines act on it. The first script takes it down and brings it back before it sets an
// answer of status 503 for one path.
TEST_F(DriveProgram, ServerLinesSteerTheDriversOwnServer) {
    // A first start without the server cannot sign the player in.
    const Outcome held = Drive(
        "allow \"Pellwick.PellwickLogin.ZemLogin\"\n"
        "allow \"failed initializing so we are failing\"\n"
        "allow \"Pellwick.RemoteSettings.RemoteSettingsService failed initializing\"\n"
        "allow \"required managers failed\"\nserver down\nrun 0.5\nserver up\nserver answer /ip "
        "503 \"{}\"\n"
        "remote segmentation.enabled {\"on\": true}\nclock +1h server\nclock -30m\nrun 0.5\n");
    EXPECT_EQ(held.status, 0) << held.output;

    // The request is matched by method and path together; the reason repeats both with the time
    // limit.
    const Outcome unheard = Drive("wait request POST /nothing/here\n");
    EXPECT_EQ(unheard.status, 1);
    EXPECT_NE(unheard.output.find("the server received no POST /nothing/here within 120 s"),
              std::string::npos)
        << unheard.output;

    // With --server the driver talks to a server that it did not start and cannot take down, so
    // the line must be refused and not passed over.
    const Outcome elsewhere = Drive("run 0.1\nserver down\n", {"--server", "http://127.0.0.1:9"});
    EXPECT_EQ(elsewhere.status, 1);
    EXPECT_NE(
        elsewhere.output.find(
            "script.scn:2: server down\n  \"server down\" needs the driver's own local server"),
        std::string::npos)
        << elsewhere.output;
}

// --check-assets takes no script, so these runs go straight to Spawn and Finish, without the
// script that Start would add to the arguments.
TEST_F(DriveProgram, TheAssetCheckPassesTheShippedAssetsSilentlyAndNamesEachFaultOfABrokenSet) {
    const Outcome shipped = Finish(Spawn({"--check-assets"}));
    EXPECT_EQ(shipped.status, 0) << shipped.output;
    // stderr goes to the same file as stdout, so a stray warning on either stream fails this
    // comparison.
    EXPECT_EQ(shipped.output, "") << "a clean tree prints nothing, and starts no service";

    const Outcome broken = Finish(Spawn({"--check-assets"}, WithAssets("broken_assets")));
    EXPECT_EQ(broken.status, 1) << broken.output;
    // Seven fragments name one fault each and the eighth is the total, so a surplus report is
    // caught as well as a missing one. The check must go on after a fault, or only the first would
    // be listed.
    for (const char* fault :
         {"build.yaml:4", "Start.yaml:3", "misspelt.yaml:1: unknown field 'sizeDelt'",
          "inactive.yaml:3: 'active' is true or false, not 'no'",
          "unbound.yaml:2: Button.onClick binding \"Menu:Nothing.Open\": unknown type",
          "picture.yaml:1: no sprite 'ui/missing'",
          "words/terms.csv:3: the key 'play' differs only in case or spacing from 'PLAY' of",
          "7 fault(s)"}) {
        EXPECT_NE(broken.output.find(fault), std::string::npos) << fault << "\n" << broken.output;
    }
}

}  // namespace
}  // namespace driver
