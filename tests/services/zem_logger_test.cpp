/*
 * Tests which log lines pass the logger's settings and how they are formatted, how an emitter is
 * worked out from a stack trace or a calling class, and how config look-up, data singletons and
 * session events keep their state. The logger tests change one shared settings object, so their
 * fixture saves its values first and writes them back afterwards. Capture collects what reaches
 * the engine's log while a callback runs, which is after filtering and formatting.
 */
#include <stdexcept>
#include <thread>

#include "engine/assets/resources.h"
#include "services/core/config_getter.h"
#include "services/core/data_asset_singleton.h"
#include "services/core/session_events.h"
#include "services/logging/zem_log.h"
#include "test_services.h"

namespace pellwick::logging {

namespace {

using services::testing::LogCapture;

class ZemLoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        _settings = ZemLoggerSettings::Instance();
        ASSERT_NE(_settings, nullptr);
        // The values follow the order of the members of _saved. The emitter list is saved as a
        // copy, since AddLogEmitter changes the original.
        _saved = {_settings->enableLogs, _settings->isColorSupportEnabled,
                  _settings->productionOverrideLevel, _settings->useStacktrace, Emitters()};
    }
    void TearDown() override {
        _settings->enableLogs = _saved.enableLogs;
        _settings->isColorSupportEnabled = _saved.colours;
        _settings->productionOverrideLevel = _saved.level;
        _settings->useStacktrace = _saved.stacktrace;
        Emitters() = _saved.emitters;
        // The source is shared by the process; left in place, the made-up trace would still answer
        // in later tests.
        ZemLoggerUtils::SetStackTraceSource(nullptr);
    }
    /// The asset's emitter list, reached through its registered field.
    std::vector<LogEmitterSettings>& Emitters() {
        const engine::FieldInfo* field =
            engine::TypeOf<ZemLoggerSettings>().FindField("_logEmitterSettings");
        // In gives an untyped address, so the cast has to match the field's declared type exactly.
        // The result is a reference into the settings object, which is why TearDown can restore
        // the list by assigning through it.
        return *static_cast<std::vector<LogEmitterSettings>*>(field->In(_settings));
    }
    ZemLoggerSettings* _settings = nullptr;

private:
    struct {
        bool enableLogs, colours;
        ProdLogSeverityWithEmitterLevel level;
        bool stacktrace;
        std::vector<LogEmitterSettings> emitters;
    } _saved;
};

struct Line {
    engine::LogKind kind;
    std::string text;
    bool operator==(const Line&) const = default;
};

std::vector<Line> Capture(const std::function<void()>& write) {
    std::vector<Line> lines;
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        // Copied into a string of its own, so that a line does not depend on the entry after the
        // sink returns.
        lines.push_back({entry.kind, std::string(entry.text)});
    });
    write();
    engine::Log::RemoveSink(sink);
    return lines;
}

TEST_F(ZemLoggerTest, TheShippedSettingsLetOnlyErrorsThroughWithTheEmitterPrefix) {
    // A warning is below the ERROR bar that this emitter gets, as the last check of the test
    // shows.
    EXPECT_TRUE(Capture([] { ZemLog::Warning("InventoryManager", "x"); }).empty());
    EXPECT_EQ(Capture([] { ZemLog::Error("x"); }),
              (std::vector<Line>{{engine::LogKind::Error, "x"}}));
    EXPECT_EQ(Capture([] { ZemLog::Error("InventoryManager", "x"); }),
              (std::vector<Line>{{engine::LogKind::Error, "[InventoryManager] x"}}));
    // An empty emitter counts as none, so no bare brackets appear.
    EXPECT_EQ(Capture([] { ZemLog::Error("", "x"); }),
              (std::vector<Line>{{engine::LogKind::Error, "x"}}));
    // An exception object passed to ZemLog arrives as an Error line; LogException, used further
    // down, gives the Exception kind.
    EXPECT_EQ(Capture([] { ZemLog::Exception(std::runtime_error("boom")); }),
              (std::vector<Line>{{engine::LogKind::Error, "boom"}}));
    EXPECT_EQ(ZemLogger::GetEmitterSeverity("InventoryManager"), LogSeverity::ERROR);
}

TEST_F(ZemLoggerTest, AnotherThreadLogsThroughTheSettingsTheMainThreadLoaded) {
    _settings->AddLogEmitter(LogEmitterSettings("Worker", LogSeverity::EXCEPTION));
    const std::vector<Line> lines = Capture([] {
        std::thread worker([] {
            ZemLog::Error("Worker", "dropped by its entry");
            ZemLog::Error("Push", "callback failed");
        });
        // Joined inside the callback, so that the sink is still in place for the worker's lines
        // and the worker is done with them when Capture returns.
        worker.join();
    });
    // Worker's own entry asks for EXCEPTION, so its error is dropped; Push was given no such entry
    // and its error passes.
    EXPECT_EQ(lines, (std::vector<Line>{{engine::LogKind::Error, "[Push] callback failed"}}));
}

TEST_F(ZemLoggerTest, AnEmitterEntryRaisesTheBarAndTheFirstEntryOfAnIdGoverns) {
    _settings->AddLogEmitter(LogEmitterSettings("InventoryManager", LogSeverity::EXCEPTION));
    // This entry would let the error below through if it governed, but it comes second, so the
    // first one's EXCEPTION stands.
    _settings->AddLogEmitter(LogEmitterSettings("InventoryManager", LogSeverity::VERBOSE));
    EXPECT_TRUE(Capture([] { ZemLog::Error("InventoryManager", "x"); }).empty());
    EXPECT_EQ(Capture([] { ZemLogger::LogException("InventoryManager", "x"); }),
              (std::vector<Line>{{engine::LogKind::Exception, "[InventoryManager] x"}}));
    EXPECT_EQ(ZemLogger::GetEmitterSeverity("InventoryManager"), LogSeverity::EXCEPTION);

    _settings->productionOverrideLevel = ProdLogSeverityWithEmitterLevel(-1);
    // With the override at -1 even a Verbose line passes, and it reaches the engine as Info.
    EXPECT_EQ(Capture([] { ZemLog::Verbose("Race", "go"); }),
              (std::vector<Line>{{engine::LogKind::Info, "[Race] go"}}));
    // The switch beats the level: -1 is still set, yet an Error is dropped.
    _settings->enableLogs = false;
    EXPECT_TRUE(Capture([] { ZemLog::Error("Race", "x"); }).empty());
}

TEST_F(ZemLoggerTest, AColouredEmitterIsWrappedInAColourTagUnlessColourIsOffOrWhite) {
    LogEmitterSettings red("Shop", LogSeverity::VERBOSE);
    // Red 1, green 0 and blue 0 become FF, 00 and 00; alpha does not appear in the tag.
    red.logColor = {1, 0, 0, 1};
    _settings->AddLogEmitter(red);
    EXPECT_EQ(Capture([] { ZemLog::Error("Shop", "x"); }),
              (std::vector<Line>{{engine::LogKind::Error, "<color=#FF0000>[Shop] x</color>"}}));
    _settings->isColorSupportEnabled = false;
    EXPECT_EQ(Capture([] { ZemLog::Error("Shop", "x"); }),
              (std::vector<Line>{{engine::LogKind::Error, "[Shop] x"}}));
    // Back on, so that the missing tag below comes from the emitter's default colour and not from
    // the switch.
    _settings->isColorSupportEnabled = true;
    _settings->AddLogEmitter(LogEmitterSettings("Plain", LogSeverity::VERBOSE));
    EXPECT_EQ(Capture([] { ZemLog::Error("Plain", "x"); }),
              (std::vector<Line>{{engine::LogKind::Error, "[Plain] x"}}));
}

TEST_F(ZemLoggerTest, TheCallersClassIsReadFromTheFrameAfterTheLoggingPackage) {
    // Each frame is one line, with namespace and class before the colon. The id is the bare class
    // name: the part after the slash for the nested Offer, and without the generic suffix for
    // GenericObjectPool. A trace with no logging frame, or with nothing after it, gives no id.
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        {"Pellwick.Logging.ZemLog:Error (string)\nGame.Inventory.InventoryManager:Grant (int)\n",
         "InventoryManager"},
        {"Pellwick.Logging.ZemLog:Error ()\nGame.Shop/Offer:Buy ()\n", "Offer"},
        {"Pellwick.Logging.ZemLog:Error ()\nPool.GenericObjectPool`1:Get ()\n",
         "GenericObjectPool"},
        {"Pellwick.Logging.ZemLog:Error ()\nNoNamespace:Run ()\n", "NoNamespace"},
        {"Game.Inventory.InventoryManager:Grant ()\n", std::nullopt},
        {"Pellwick.Logging.ZemLog:Error ()\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [trace, id] : cases)
        EXPECT_EQ(ZemLoggerUtils::TryGetLogEmitterIdFromStacktrace(trace), id) << trace;

    _settings->useStacktrace = true;
    ZemLoggerUtils::SetStackTraceSource(
        [] { return std::string("Pellwick.Logging.ZemLog:Error ()\nGame.Race:Go ()\n"); });
    const std::vector<Line> lines = Capture([] { ZemLog::Error("x"); });
    // One call gives two lines with stack traces on. The message is the second, with Race read
    // from the trace as its emitter though the call named none.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], (Line{engine::LogKind::Error, "[Race] x"}));
}

TEST(ZemLoggerUtils, TheFirstCallingClassOutsideTheEngineNamesTheEmitter) {
    const engine::TypeInfo& engineClass = engine::TypeOf<engine::Object>();  // no namespace
    const engine::TypeInfo& plain = engine::TypeOf<ZemLogger>();
    const engine::TypeInfo& marked = engine::TypeOf<ZemLoggerSettings>();
    LogEmitterAttribute::Place(marked, "Settings");
    EXPECT_TRUE(ZemLoggerUtils::ShouldIgnoreCallerTypeAsLogEmitterId(engineClass));
    EXPECT_FALSE(ZemLoggerUtils::ShouldIgnoreCallerTypeAsLogEmitterId(plain));
    // The engine class is skipped, and for the next one the placed name wins over the class name.
    EXPECT_EQ(ZemLoggerUtils::TryGetLogEmitterIdFromStackFrame({&engineClass, &marked}, true),
              "Settings");
    EXPECT_EQ(ZemLoggerUtils::TryGetLogEmitterIdFromStackFrame({&plain}, true), "ZemLogger");
    // The answer is kept per class: asking again without the fallback finds the kept name.
    EXPECT_EQ(ZemLoggerUtils::TryGetLogEmitterIdFromStackFrame({&plain}, false), "ZemLogger");
    // The fallback to the class name does not reach ignored classes, so frames made only of them
    // give no id.
    EXPECT_EQ(ZemLoggerUtils::TryGetLogEmitterIdFromStackFrame({&engineClass}, true), std::nullopt);
}

TEST(ConfigGetter, AMissingAssetIsReportedWithItsPathAndGivesNothing) {
    LogCapture log;
    EXPECT_EQ((services::ConfigGetter::GetConfigOrCreateInEditor<ZemLoggerSettings>(
                  "PellwickServices/Core", "Missing")),
              nullptr);
    EXPECT_EQ(log.errors,
              (std::vector<std::string>{
                  "Config not found at PellwickServices/Core/Missing. Please create one."}));
}

// A settings class with no asset anywhere, so that the kept copy is this test's alone.
class UnauthoredSettings : public engine::Object {
public:
    int value = 7;
};

TEST(ConfigGetter, KeepsWhatItFoundAndGivesOneBlankCopyOfWhatIsMissing) {
    ZemLoggerSettings* found =
        services::ConfigGetter::Kept<ZemLoggerSettings>("PellwickServices/DebugTools", "ZemLogger");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(
        services::ConfigGetter::Kept<ZemLoggerSettings>("PellwickServices/DebugTools", "ZemLogger"),
        found);

    LogCapture log;
    UnauthoredSettings& blank =
        services::ConfigGetter::KeptOrBlank<UnauthoredSettings>("Nowhere", "Unauthored");
    // The member's default value shows that the blank copy is an ordinarily constructed object.
    EXPECT_EQ(blank.value, 7);
    EXPECT_EQ(&services::ConfigGetter::KeptOrBlank<UnauthoredSettings>("Nowhere", "Unauthored"),
              &blank);
    // Each read of a missing asset looks again, so that one authored later is found.
    EXPECT_EQ(log.errors.size(), 2u);
}

class Blank : public services::DataAssetSingleton<Blank> {
public:
    void OnInit() override { ++inits; }
    int inits = 0;
};

TEST(DataAssetSingleton, AnAssetFoundNowhereIsMadeBlankAndInitialisedOnce) {
    EXPECT_EQ(Blank::GetFilename(), "Blank.asset");
    Blank& first = Blank::Instance();
    EXPECT_EQ(&Blank::Instance(), &first);
    // Instance was called twice, so 1 shows that OnInit belongs to making the object, not to each
    // access.
    EXPECT_EQ(first.inits, 1);
}

TEST(SessionEvents, HandlersAreCalledPerSubscriptionUntilRemoved) {
    std::vector<std::string> calls;
    const int twice = services::SessionEvents::AddOnSessionRestart(
        [&](const std::string& r) { calls.push_back(r); });
    // An equal handler is a subscription of its own with its own id: the first restart adds two
    // entries, and after this id is removed the second restart adds one.
    const int again = services::SessionEvents::AddOnSessionRestart(
        [&](const std::string& r) { calls.push_back(r); });
    const int focus = services::SessionEvents::AddOnFocusChanged(
        [&](bool on) { calls.push_back(on ? "on" : "off"); });
    services::SessionEvents::TriggerSessionRestart("reset_services");
    services::SessionEvents::RemoveOnSessionRestart(again);
    services::SessionEvents::TriggerSessionRestart("background_timeout");
    services::SessionEvents::TriggerFocusChanged(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"reset_services", "reset_services",
                                               "background_timeout", "off"}));
    // The handlers refer to the local calls, so they have to be removed before it goes out of
    // scope.
    services::SessionEvents::RemoveOnSessionRestart(twice);
    services::SessionEvents::RemoveOnFocusChanged(focus);
}

REGISTER_TYPE(Blank, engine::Object) {}

}  // namespace
}  // namespace pellwick::logging
