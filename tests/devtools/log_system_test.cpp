/*
 * Runs the log console, its text-sharing helpers and the error notifications with the in-game
 * editor switched on, plus one case with it off. Messages reach the console through HandleLog or
 * the engine's log and wait in a pending queue. They become rows, counters and filter results only
 * when DrainPending or the timed pass moves them, so a test has to drain or let time run before it
 * looks. The notification tests hand entries straight to the view and let seconds pass to see the
 * flash fade.
 */
#include <thread>

#include <gtest/gtest.h>

#include "devtools/console/log_system.h"
#include "devtools/console/notification_view.h"
#include "devtools/editor/in_game_editor.h"
#include "engine/base/log.h"
#include "engine/base/log_stream.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/preferences.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets/input_field.h"
#include "support/engine_test.h"

namespace pellwick::ingame::editor {
namespace {

class LogSystemTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // This must come before a console is created, because with the editor off the component
        // removes itself.
        InGameEditor::SetEnabledForRun(true);
    }
    void TearDown() override {
        // The switch is static and outlives the fixture, so it is put back for the tests that
        // follow.
        InGameEditor::SetEnabledForRun(false);
        EngineTest::TearDown();
    }
    LogSystem& MakeConsole() {
        engine::SceneObject& object = engine::SceneObject::Create("Console");
        return object.AddComponent<LogSystem>();
    }
};

TEST_F(LogSystemTest, ShortAndLongTextsFollowTheStackTrace) {
    LogSystem& console = MakeConsole();
    const std::string longTrace(70, 't');
    struct Case {
        std::string message, trace, shortText, longText;
    };
    // Without a trace both texts are the message. A short trace joins both, but only the long text
    // loses the final line break. The 70-character trace is too much for the short text, which
    // falls back to the message alone.
    const Case cases[] = {
        {"abc", "", "abc", "abc"},
        {"abc", "d\n", "abc\nd\n", "abc\nd"},
        {"abc", longTrace + "\n", "abc", "abc\n" + longTrace},
    };
    for (const Case& c : cases) console.HandleLog(c.message, c.trace, int(LogType::Log));
    console.DrainPending();
    // The loop below indexes three entries, so a wrong count has to stop the test here.
    ASSERT_EQ(console.Logs().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(console.Logs()[i]->GetLogShortDescription(), cases[i].shortText) << i;
        EXPECT_EQ(console.Logs()[i]->GetLogDescription(), cases[i].longText) << i;
        EXPECT_EQ(console.Logs()[i]->GetIndex(), int(i));
        EXPECT_EQ(console.Logs()[i]->GetTime().front(), '[');
    }
}

TEST_F(LogSystemTest, KindsLandInTheirListsAndCountersCapAt999) {
    LogSystem& console = MakeConsole();
    for (int kind : {0, 1, 2, 3, 4, 7}) console.HandleLog("m", "", kind);
    console.DrainPending();
    // Of the six messages, kind 2 is the warning and kind 3 the plain log. The other four count as
    // errors, and among them is the unknown 7, which is listed a second time as unknown.
    EXPECT_EQ(console.LogsError().size(), 4u);
    EXPECT_EQ(console.LogsWarning().size(), 1u);
    EXPECT_EQ(console.LogsInfo().size(), 1u);
    ASSERT_EQ(console.UnknownLogs().size(), 1u);
    EXPECT_EQ(console.LogContainers().back()->logType, "7");
    // One warning is already there, so 998 more make exactly 999, the last count shown in full.
    // One more turns the text into "999+".
    for (int i = 0; i < 998; ++i) console.HandleLog("w", "", int(LogType::Warning));
    console.DrainPending();
    EXPECT_EQ(console.CounterText(1), "999");
    console.HandleLog("w", "", int(LogType::Warning));
    console.DrainPending();
    EXPECT_EQ(console.CounterText(1), "999+");
}

TEST_F(LogSystemTest, FiltersHideKindsAndStripesFollowTheShownRows) {
    LogSystem& console = MakeConsole();
    for (int kind : {3, 2, 3, 2, 0}) console.HandleLog("entry", "", kind);
    console.DrainPending();
    EXPECT_EQ(console.GetDisplayedLogsIntCount(), 5);
    // This hides the two warnings, at positions 1 and 3, and leaves 0, 2 and 4.
    console.FilterLogType("Warning");
    EXPECT_EQ(console.GenerateSortedLogInts(), (std::vector<int>{0, 2, 4}));
    const auto& rows = console.LogContainers();
    // Stripes alternate over the rows that are shown, not over their indices: rows 0, 2 and 4 are
    // first, second and third on screen, so they read on, off, on.
    EXPECT_TRUE(rows[0]->isBackgroundActive);
    EXPECT_FALSE(rows[2]->isBackgroundActive);
    EXPECT_TRUE(rows[4]->isBackgroundActive);
    EXPECT_FALSE(rows[1]->isBackgroundActive);
    // The last row has kind 0, an error, and the "Exception" filter hides it too. The warning
    // filter stays in force, so the two add up.
    console.FilterLogType("Exception");
    EXPECT_EQ(console.GenerateSortedLogInts(), (std::vector<int>{0, 2}));
}

TEST_F(LogSystemTest, ClearingKeepsPendingEntriesWhichStartAgainFromZero) {
    LogSystem& console = MakeConsole();
    console.HandleLog("old", "", 3);
    console.DrainPending();
    // This entry is left in the queue on purpose: clearing removes the rows already made but not
    // the messages still waiting.
    console.HandleLog("pending", "", 3);
    console.ClearLogs();
    EXPECT_TRUE(console.Logs().empty());
    console.DrainPending();
    ASSERT_EQ(console.Logs().size(), 1u);
    // Numbering restarts with the cleared list, so the surviving entry gets 0 instead of 1.
    EXPECT_EQ(console.Logs()[0]->GetIndex(), 0);
    EXPECT_EQ(console.Logs()[0]->GetLogDescription(), "pending");
}

TEST_F(LogSystemTest, MessagesOfOtherThreadsAreCapturedAndMovedOnTheTimedPass) {
    LogSystem& console = MakeConsole();
    RunFrames(1);
    std::thread worker([] {
        for (int i = 0; i < 50; ++i) engine::Log::Error("worker " + std::to_string(i), "Worker");
    });
    // Joining first makes sure all fifty messages are queued before they are counted. No frame
    // runs in between, so no pass can have moved them yet.
    worker.join();
    // The comparison is a minimum because other log lines may share the queue.
    EXPECT_GE(console.PendingCount(), 50u);
    RunSeconds(2.5);
    EXPECT_EQ(console.PendingCount(), 0u);
    EXPECT_GE(console.LogsError().size(), 50u);
    // Paused, the queue grows and nothing moves until capture resumes.
    console.StopRestartCoroutine();
    engine::Log::Warning("while paused");
    RunSeconds(2.5);
    EXPECT_EQ(console.LogsWarning().size(), 0u);
    // The call is a toggle: the first one paused the console and this one resumes it. The warning
    // kept in the queue then arrives with the next pass.
    console.StopRestartCoroutine();
    RunSeconds(1.5);
    EXPECT_EQ(console.LogsWarning().size(), 1u);
}

TEST_F(LogSystemTest, ErrorsBringTheirStackAndFailedAssertsCountAsErrors) {
    LogSystem& console = MakeConsole();
    std::thread worker([] {
        engine::Log::Error("lost save", "Worker");
        engine::Log::Info("plain line");
        engine::LogStream::Assert(true, "holds");
        engine::LogStream::Assert(false, "broken promise");
    });
    worker.join();
    console.DrainPending();
    // Four calls give three entries, since an assert that holds logs nothing.
    ASSERT_EQ(console.Logs().size(), 3u);
    const auto& error = *console.Logs()[0];
    EXPECT_EQ(error.GetLogShortDescription(), "Worker: lost save");
    EXPECT_TRUE(error.GetLogDescription().starts_with("Worker: lost save\n"));
    // The stack's wording depends on the build, so only a minimum of added text is checked.
    EXPECT_GT(error.GetLogDescription().size(), error.GetLogShortDescription().size() + 10);
    EXPECT_EQ(console.Logs()[1]->GetLogDescription(), "plain line");
    EXPECT_EQ(console.Logs()[2]->GetLogType(), int(LogType::Assert));
    // The error and the failed assert share this list, although the assert keeps its own log type.
    EXPECT_EQ(console.LogsError().size(), 2u);

    // Other sinks of the log see the assert as an error.
    int errors = 0;
    // The sink holds a reference to a local variable, so it has to be removed by its number before
    // the test returns.
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        if (entry.kind == engine::LogKind::Error) ++errors;
    });
    engine::LogStream::Assert(false, "again");
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(errors, 1);
}

TEST_F(LogSystemTest, AStoppedClockHoldsThePasses) {
    LogSystem& console = MakeConsole();
    RunFrames(1);
    engine::Clock::SetTimeScale(0);
    engine::Log::Info("held");
    // Frames go by but scaled time stands still, so the wait between passes never ends and the
    // message stays queued.
    RunFrames(200);
    EXPECT_TRUE(console.Logs().empty());
    engine::Clock::SetTimeScale(1);
    RunSeconds(1.5);
    EXPECT_FALSE(console.Logs().empty());
}

TEST_F(LogSystemTest, TheSearchTextMatchesLongTextsIgnoringCaseAndLaterEntriesWait) {
    LogSystem& console = MakeConsole();
    auto& field = engine::SceneObject::Create("Search").AddComponent<engine::ui::InputField>();
    // The console takes its search text from this field, which is linked by hand here.
    console.prefabsRefs.filterText = &field;
    console.HandleLog("an error happened", "", 0);
    console.HandleLog("all fine", "", 3);
    console.DrainPending();
    field.SetText("ERR");
    console.FilterText();
    // "ERR" is found in "an error happened" despite the different case, and not in "all fine".
    EXPECT_EQ(console.GenerateSortedLogInts(), (std::vector<int>{0}));
    console.HandleLog("another error", "", 0);
    console.DrainPending();
    // The new entry at index 2 also matches, yet the result of a search is fixed when it is
    // applied. It appears only after FilterText runs again.
    EXPECT_EQ(console.GenerateSortedLogInts(), (std::vector<int>{0}));
    console.FilterText();
    EXPECT_EQ(console.GenerateSortedLogInts(), (std::vector<int>{0, 2}));
    console.ResetFilterText();
    EXPECT_EQ(console.GetDisplayedLogsIntCount(), 3);
}

class LogSystemOffTest : public engine::testing::EngineTest {};

TEST_F(LogSystemOffTest, TheConsoleRemovesItselfAndCapturesNothing) {
    InGameEditor::SetEnabledForRun(false);
    EXPECT_FALSE(InGameEditor::IsAvailable());
    engine::SceneObject& object = engine::SceneObject::Create("Console");
    // The Ref turns empty once the component is destroyed, which makes the removal testable. A
    // plain reference would be left dangling.
    engine::Ref<LogSystem> console(&object.AddComponent<LogSystem>());
    engine::Log::Info("not kept");
    RunFrames(2);
    EXPECT_FALSE(console);
    EXPECT_EQ(LogSystem::GetInstance(), nullptr);
}

TEST(LogSharing, TextIsCutIntoPiecesOf39500) {
    // 40001 characters give 39500 + 501. An exact multiple such as 79000 gives two full pieces and
    // no empty third one.
    const std::pair<size_t, std::vector<size_t>> cases[] = {
        {100, {100}}, {39500, {39500}}, {40001, {39500, 501}}, {79000, {39500, 39500}}};
    for (const auto& [length, pieces] : cases) {
        std::vector<size_t> sizes;
        for (const std::string& piece : LogSystem::ListSeparation(std::string(length, 'x')))
            sizes.push_back(piece.size());
        EXPECT_EQ(sizes, pieces) << length;
    }
}

TEST(LogSharing, LookUpsAnswerTheFirstIdOrMinusOne) {
    std::string error;
    const std::string members =
        R"({"members":[{"name":"ana","id":"U1"},{"name":"ana","id":"U2"}]})";
    EXPECT_EQ(LogSystem::FindUserID("ana", members, error), "U1");
    EXPECT_EQ(error, "");
    // Valid JSON without a match and text that is no JSON both answer "-1", so only the error text
    // tells the two apart.
    EXPECT_EQ(LogSystem::FindUserID("bob", "{}", error), "-1");
    EXPECT_EQ(error, "no corresponding user ID for bob");
    EXPECT_EQ(LogSystem::FindChannelID("logs", "{not json", error), "-1");
    EXPECT_EQ(error, "invalid parsing from slack response for channel ID");
}

}  // namespace
}  // namespace pellwick::ingame::editor

namespace pellwick::ingame::editor {
namespace {

class NotificationViewTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        InGameEditor::SetEnabledForRun(true);
        // The settings sit in the shared editor instance, so they are put back to their defaults
        // before each test.
        InGameEditor::Instance().notificationSettings = NotificationSettings{};
        engine::SceneObject& root = engine::SceneObject::Create("Notifications");
        view = &root.AddComponent<NotificationView>();
        auto& vignette = engine::SceneObject::Create("Vignette", &root.GetTransform());
        view->_vignetteCanvasGroup = &vignette.AddComponent<engine::ui::CanvasGroup>();
        view->_vignetteCanvasGroup->SetAlpha(0);  // the view hides its vignette as it is made
        view->_notificationTextPrefab = "devtools/console/notification_text";
    }
    void TearDown() override {
        InGameEditor::SetEnabledForRun(false);
        EngineTest::TearDown();
    }
    NotificationView* view = nullptr;
};

TEST_F(NotificationViewTest, AnErrorFlashesItsTextAndVignetteWhileAPlainLogDoesNot) {
    view->TryShowNotification(LogEntry(int(LogType::Log), "plain", "plain", 0, "[t]"));
    EXPECT_EQ(view->TextCount(), 0);
    EXPECT_FLOAT_EQ(view->VignetteAlpha(), 0);
    // The three errors come without a pause, so no text is free for reuse and each one adds its
    // own.
    for (int i = 0; i < 3; ++i) {
        view->TryShowNotification(LogEntry(int(LogType::Error), "boom", "boom", i, "[t]"));
        EXPECT_EQ(view->TextCount(), i + 1) << i;
    }
    EXPECT_FLOAT_EQ(view->VignetteAlpha(), 1);
    RunSeconds(0.5);
    // Half a second in, the fade is somewhere in the middle. The wide range keeps the test
    // independent of the exact frame steps.
    EXPECT_GT(view->VignetteAlpha(), 0.2f);
    EXPECT_LT(view->VignetteAlpha(), 0.8f);
    RunSeconds(2);
    EXPECT_FLOAT_EQ(view->VignetteAlpha(), 0);
    // The texts went back to the pool: a new error reuses one.
    view->TryShowNotification(LogEntry(int(LogType::Error), "again", "again", 3, "[t]"));
    // The count includes idle texts waiting in the pool, so it would read 4 if a new one had been
    // made.
    EXPECT_EQ(view->TextCount(), 3);
}

TEST_F(NotificationViewTest, SavedSwitchesAreReadAtTheNextStart) {
    engine::Preferences::DeleteAll();
    auto& commands = engine::SceneObject::Create("Commands").AddComponent<NotificationCommands>();
    EXPECT_TRUE(commands.errorEnabled);
    EXPECT_FALSE(commands.logEnabled);
    commands.logEnabled = true;
    commands.Save();
    EXPECT_EQ(engine::Preferences::GetInt(NotificationCommands::LOG_PLAYER_PREF_KEY), 1);
    // With the settings in memory back to their defaults, the switch found on below can only come
    // from the preferences.
    InGameEditor::Instance().notificationSettings = NotificationSettings{};
    auto& next = engine::SceneObject::Create("Next").AddComponent<NotificationCommands>();
    EXPECT_TRUE(next.logEnabled);
    view->TryShowNotification(LogEntry(int(LogType::Log), "plain", "plain", 0, "[t]"));
    // Reading the switch into the new component does not by itself make the view show plain logs.
    EXPECT_EQ(view->TextCount(), 0);
}

}  // namespace
}  // namespace pellwick::ingame::editor
