#include "driver/agent.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVANE_DRIVER_COUNTS_ALLOCATIONS 1
#include <sanitizer/allocator_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif
#endif

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "app/game_app.h"
#include "core/managers/game_manager.h"
#include "data/inventory/player_inventory_service.h"
#include "driver/channel.h"
#include "driver/layout_check.h"
#include "driver/pointer.h"
#include "driver/screen_reader.h"
#include "driver/script.h"
#include "engine/app/loop.h"
#include "engine/app/url_opener.h"
#include "engine/async/main_thread.h"
#include "engine/async/workers.h"
#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/image.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/files.h"
#include "engine/storage/save_journal.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "engine/ui/clipboard.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_event.h"
#include "engine/web/web_request.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "platform/crash_reporting.h"
#include "platform/deep_links.h"
#include "platform/desktop_notifications.h"
#include "services/core/services_manager.h"
#include "social/game/friend_list_manager.h"
#include "social/game/quorvane_social_service.h"
#include "ui/flow/ui_flow_manager.h"

namespace driver {
namespace {

/// A game that asked to end its run takes no other line than the one that expects it.
constexpr const char* kQuitBySelf = "the game quit by itself: only a `wait quit` line expects that";

/// The quit question's "Yes", which ends the game's run.
bool LeavesTheGame(const engine::SceneObject& object) {
    const std::string path = object.Path();
    return path.ends_with("Frame/Yes") && path.find("PopupQuit") != std::string::npos;
}

using nlohmann::json;

constexpr double kFrameSeconds = 1.0 / 60.0;
// Real seconds that one frame may wait for disk or network work before time goes on anyway.
constexpr double kHoldLimitSeconds = 60;
// While frames run, the driver hears from the game at least this often: its watchdog then only
// fires on a game that stopped stepping, not on a long wait through slow frames.
constexpr auto kAliveEvery = std::chrono::seconds(10);
// How long a dismissed screen may take to close: its close animation.
constexpr int kDismissFrames = 10 * 60;

const char* KindName(engine::LogKind kind) {
    switch (kind) {
        case engine::LogKind::Info:
            return "info";
        case engine::LogKind::Warning:
            return "warning";
        case engine::LogKind::Error:
            return "error";
        case engine::LogKind::Exception:
            return "exception";
    }
    return "info";
}

json Fail(std::string reason) { return {{"ok", false}, {"reason", std::move(reason)}}; }
json Ok() { return {{"ok", true}}; }

// The heap allocations of the game's thread while a steady frame runs, counted through the
// address sanitizer's allocation hooks: there are none in a build without it.
thread_local bool countsAllocations = false;
thread_local uint64_t allocationCount = 0;
#ifdef QUORVANE_DRIVER_COUNTS_ALLOCATIONS
// QUORVANE_ALLOCATION_STACKS=N prints the stacks of the first N allocations counted, into the
// file that QUORVANE_ALLOCATION_STACKS_PATH names (with the process id after it), else stderr.
int stacksLeft = [] {
    const char* count = std::getenv("QUORVANE_ALLOCATION_STACKS");
    if (const char* path = std::getenv("QUORVANE_ALLOCATION_STACKS_PATH"); count && path)
        __sanitizer_set_report_path(path);
    return count ? std::atoi(count) : 0;
}();
thread_local bool printing = false;
void OnMalloc(const volatile void*, size_t) {
    if (!countsAllocations) return;
    ++allocationCount;
    if (stacksLeft <= 0 || printing) return;
    printing = true;
    --stacksLeft;
    __sanitizer_print_stack_trace();
    printing = false;
}
void OnFree(const volatile void*) {}
const bool countingAllocations = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
#else
const bool countingAllocations = false;
#endif

class Agent {
public:
    explicit Agent(int fd) : _channel(fd) {}
    int Run();

private:
    void OnLog(const engine::LogEntry& entry);
    bool Allowed(const std::string& line) const;
    json Handle(const json& command);
    json Boot(const json& options);
    // Makes the game kill itself in the middle of a write of the command's file.
    static void ArmKillWriting(const json& command);
    // One frame, after the disk and network work under way has finished: time stands still
    // while it runs.
    /// One frame, after the work under way has settled; with `countAllocations`, the frame's
    /// own allocations are counted into `allocationCount`.
    void Frame(bool countAllocations = false);
    /// The frame itself, without closing the dismissed screens.
    void Step(bool countAllocations);
    /// Closes each screen of a `dismiss` line that a frame opened, as its back key would, and
    /// runs frames until it is gone: the next line never meets it on its way in or out.
    void DismissScreens();
    /// Adds a screen to close whenever it opens; fails for a name that is no UI id.
    json Dismiss(const std::string& name);
    json SteadyFrames(int count);
    // Waits, in real time and without a frame, for the disk and network work under way to
    // finish and hand over its results.
    void SettleWork();
    // Runs up to `count` frames, or until `holds` answers true; false when an error not allowed
    // was logged first.
    template <class Holds>
    json RunUntil(int count, Holds holds, const std::string& timeoutReason);
    json Wait(const std::string& what, const std::string& value, int frames);
    json Shot(const std::string& file);
    json Monkey(uint64_t seed, int actions);
    json Press(const std::string& op, const json& command);
    json Release();
    json Move(float dx, float dy);
    json Keys(const std::string& op, const std::string& value);
    // Hands the event to the game as the window would, then runs a frame.
    json Send(engine::ui::InputEvent event);
    json LoadScene(const std::string& name, int frames);
    // Grants, or compares, a quantity of the player's inventory once its service has started.
    json Inventory(const std::string& op, const json& command);
    json OpenById(const std::string& name, int frames);
    json ExpectFreed(const std::string& name);
    json ExpectListed(const std::string& name, int count);
    // The game-server lines, once the social service has logged in.
    json Social(const std::string& op, const json& command);
    json Dump() const;
    json ExpectClipboard(const json& command) const;
    void Reply(json reply);

    Channel _channel;
    std::unique_ptr<app::GameApp> _app;
    int _sink = 0;
    std::chrono::steady_clock::time_point _lastAlive = std::chrono::steady_clock::now();

    mutable std::mutex _mutex;  // the log sink runs on any thread
    std::vector<std::string> _allowed;
    std::optional<std::string> _unallowedError;
    std::deque<std::string> _log;  // entries not yet passed by a `wait log`
    // The sounds that started with their mixer groups open, by name, not yet passed by a
    // `wait sound`. Main thread only.
    std::deque<std::string> _sounds;
    // The screens that `dismiss` lines close whenever they open: name and UI id.
    std::vector<std::pair<std::string, game::uiflow::UIIds>> _dismissed;
};

int Agent::Run() {
    engine::MainThread::Claim();
    engine::Log::SetStandardErrorEnabled(false);
    _sink = engine::Log::AddSink([this](const engine::LogEntry& entry) { OnLog(entry); });
    // A played game opens no browser or mail program: the address goes to the log instead.
    engine::UrlOpener::SetHandler([](std::string_view url) {
        engine::Log::Info("opened the address " + std::string(url), "UrlOpener");
        return true;
    });
    // Simulated time stands still while requests are under way, but their own time-outs count
    // real time, which a loaded machine spends before a local answer comes. Each waits ten
    // seconds at least, the shortest time-out that a scenario meets by holding an answer back
    // (`server delay`): only a held answer then meets one, not a busy machine.
    engine::WebRequest::SetMinimumTimeout(10);
    // What a player would hear: a sound muted by its mixer group does not count.
    engine::audio::AudioSystem::SetStartListener([this](const engine::audio::AudioVoice& voice) {
        if (!voice.Clip() || voice.GroupGain() <= 0) return;
        _sounds.push_back(voice.Clip()->Name());
        if (_sounds.size() > 10'000) _sounds.pop_front();
    });
    std::string line;
    while (true) {
        const auto status = _channel.Receive(line, std::chrono::hours(24));
        if (status != Channel::Status::Line) break;
        json command;
        try {
            command = json::parse(line);
        } catch (const json::exception& error) {
            Reply(Fail(std::string("malformed command: ") + error.what()));
            continue;
        }
        const std::string op = command.value("op", "");
        json reply;
        try {
            reply = Handle(command);
        } catch (const std::exception& error) {
            reply = Fail(error.what());
        }
        const bool quit = op == "quit" || (op == "wait quit" && reply.value("ok", false));
        Reply(std::move(reply));
        if (quit) break;
    }
    engine::audio::AudioSystem::SetStartListener(nullptr);
    engine::Log::RemoveSink(_sink);
    return 0;
}

void Agent::Reply(json reply) {
    reply["type"] = "reply";
    _channel.Send(reply.dump());
}

void Agent::OnLog(const engine::LogEntry& entry) {
    std::string line(entry.text);
    if (!entry.emitter.empty()) line = std::string(entry.emitter) + ": " + line;
    const json message = {{"type", "log"}, {"kind", KindName(entry.kind)}, {"text", line}};
    _channel.Send(message.dump(-1, ' ', false, json::error_handler_t::replace));
    std::lock_guard lock(_mutex);
    _log.push_back(line);
    if (_log.size() > 10'000) _log.pop_front();
    if (entry.kind >= engine::LogKind::Error && !_unallowedError && !Allowed(line))
        _unallowedError = line;
}

bool Agent::Allowed(const std::string& line) const {
    for (const std::string& pattern : _allowed) {
        if (line.find(pattern) != std::string::npos) return true;
    }
    return false;
}

json Agent::Handle(const json& command) {
    const std::string op = command.at("op");
    if (op == "boot") return Boot(command.at("options"));
    if (engine::Loop::QuitRequested() && op != "wait quit" && op != "quit")
        return Fail(kQuitBySelf);
    if (op == "allow") {
        std::lock_guard lock(_mutex);
        _allowed.push_back(command.at("text"));
        return Ok();
    }
    if (op == "dump") return Dump();
    if (op == "dismiss") return Dismiss(command.at("id"));
    if (!_app) return Fail("the game has not booted");
    if (op == "frames") return RunUntil(command.at("count"), [] { return false; }, "");
    if (op == "steady frames") return SteadyFrames(command.at("count"));
    if (op == "settle") {
        SettleWork();
        return Ok();
    }
    if (op == "wait") return Wait(command.at("what"), command.at("value"), command.at("frames"));
    if (op == "machine") {
        _app->SetSimulatedFrameSeconds(1.0 / command.at("fps").get<double>());
        return Ok();
    }
    if (op == "size") {
        _app->Resize(command.at("width").get<int>(), command.at("height").get<int>());
        return RunUntil(1, [] { return false; }, "");
    }
    if (op == "disk") {
        engine::Files::SetDiskFull(command.at("full").get<bool>());
        return Ok();
    }
    if (op == "kill writing") {
        // The commits that the frames before the line took are written first: the kill waits
        // for one that comes after it.
        SettleWork();
        ArmKillWriting(command);
        return Ok();
    }
    if (op == "focus") {
        engine::Loop::SetFocus(command.at("on").get<bool>());
        return Ok();
    }
    if (op == "crash") platform::CrashReporting::ForceCrash();
    if (op == "worker error") {
        // Written from a thread of its own, as a disk or network worker would, while the game's
        // thread waits: the entry reaches the log's sinks on that thread.
        const std::string text = command.at("value");
        std::thread worker([text] { engine::Log::Error(text, "Worker"); });
        worker.join();
        return Ok();
    }
    if (op == "notification tap") {
        // What a click on the desktop does: the notification server reports the click, and
        // the game comes to the front.
        platform::DesktopNotifications* desktop = platform::DesktopNotifications::Current();
        const auto shown = desktop ? desktop->LatestShown() : std::nullopt;
        if (!shown) return Fail("no notification of the game is shown");
        desktop->ReportActivation(*shown);
        engine::Loop::SetFocus(true);
        return Ok();
    }
    if (op == "clock") {
        engine::Clock::ShiftWall(command.at("seconds").get<double>());
        return Ok();
    }
    if (op == "zone") {
        const int minutes = command.at("minutes").get<int>();
        engine::Clock::SetLocalOffset([minutes](int64_t) { return minutes; });
        return Ok();
    }
    if (op == "expect no text") {
        const std::string text = command.at("value");
        const bool containing = command.value("containing", false);
        if (containing ? ScreenReader::ShowsTextContaining(text) : ScreenReader::ShowsText(text))
            return Fail("\"" + text + "\" is on screen");
        return Ok();
    }
    if (op == "expect count") {
        const std::string text = command.at("value");
        const long long wanted = command.at("count").get<long long>();
        const size_t shown = ScreenReader::CountText(text);
        const auto times = [](long long n) {
            return n == 1 ? std::string("once") : fmt::format("{} times", n);
        };
        if (shown != size_t(wanted)) {
            return Fail(fmt::format("\"{}\" is shown {}, not {}", text, times((long long)shown),
                                    times(wanted)));
        }
        return Ok();
    }
    if (op == "expect freed") return ExpectFreed(command.at("value"));
    if (op == "expect listed") return ExpectListed(command.at("value"), command.at("count"));
    if (op == "expect hidden") {
        const Target target{command.at("isText").get<bool>(), command.at("target")};
        if (const auto drawn = Pointer::Drawn(target))
            return Fail(fmt::format("{} is drawn ({})", target.Describe(), *drawn));
        return Ok();
    }
    if (op == "expect sprite") {
        const std::string target = command.at("target");
        const std::string wanted = command.at("value");
        const std::vector<std::string> sprites = Pointer::DrawnSprites(target);
        if (std::find(sprites.begin(), sprites.end(), wanted) != sprites.end()) return Ok();
        if (sprites.empty()) return Fail("no picture is drawn at " + target);
        return Fail(fmt::format("the pictures drawn at {} show {}, not {}", target,
                                fmt::join(sprites, ", "), wanted));
    }
    if (op == "expect sharp") {
        const std::string target = command.at("target");
        int drawn = 0;
        // A quarter more than its pixels is as far as a picture stretches before it looks soft.
        const std::vector<std::string> blurred = Pointer::BlurredPictures(target, 1.25f, drawn);
        if (drawn == 0) return Fail("no picture is drawn at " + target);
        if (blurred.empty()) return Ok();
        return Fail(fmt::format("{}", fmt::join(blurred, "; ")));
    }
    // The checks of one target's place on screen: each names its fault, if any.
    using PlaceCheck = std::optional<std::string> (*)(const Target&);
    static const std::pair<std::string_view, PlaceCheck> kPlaceChecks[] = {
        {"expect at top", &Pointer::TopFault},
        {"expect uncovered", &Pointer::CoverFault},
        {"expect opaque", &Pointer::FaintFault},
        {"expect inside", &Pointer::OutsideFault},
        {"expect centred", &Pointer::OffCentreFault},
    };
    for (const auto& [name, check] : kPlaceChecks) {
        if (op != name) continue;
        const Target target{command.at("isText").get<bool>(), command.at("target")};
        if (const auto fault = check(target)) return Fail(*fault);
        return Ok();
    }
    if (op == "expect apart") {
        const Target target{command.at("isText").get<bool>(), command.at("target")};
        const Target other{command.at("otherIsText").get<bool>(), command.at("other")};
        if (const auto fault = Pointer::OverlapFault(target, other)) return Fail(*fault);
        return Ok();
    }
    if (op == "expect tidy") {
        const std::vector<std::string> faults = LayoutCheck::Faults();
        if (!faults.empty()) {
            constexpr size_t kShown = 24;
            std::string reason = fmt::format("the screen is not tidy ({} faults):", faults.size());
            for (size_t i = 0; i < faults.size() && i < kShown; ++i) reason += "\n  " + faults[i];
            if (faults.size() > kShown)
                reason += fmt::format("\n  and {} more", faults.size() - kShown);
            return Fail(reason);
        }
        // The screens of the flow that were open and so checked, for a run's count of every
        // screen (a backdrop that draws no text counts too).
        json open = json::array();
        json shipped = json::array();
        if (const auto* set = game::uiflow::UIFlowManager::ConfigsSet()) {
            for (const auto& config : set->AllConfigs()) {
                if (!config) continue;
                const std::string id = game::uiflow::NameOf(config->Id());
                shipped.push_back(id);
                if (config->State() == game::uiflow::UIConfig::StateEnum::OPENED)
                    open.push_back(id);
            }
        }
        return {{"ok", true}, {"open", open}, {"shipped", shipped}};
    }
    if (op == "expect no sound") {
        const std::string name = command.at("value");
        if (std::find(_sounds.begin(), _sounds.end(), name) != _sounds.end())
            return Fail("the sound " + name + " was heard");
        return Ok();
    }
    if (op == "expect clipboard") return ExpectClipboard(command);
    if (op == "tap" || op == "drag" || op == "hold") return Press(op, command);
    if (op == "release") return Release();
    if (op == "move") return Move(command.at("dx").get<float>(), command.at("dy").get<float>());
    if (op == "type" || op == "key") return Keys(op, command.at("value"));
    if (op == "monkey") return Monkey(command.at("seed"), command.at("actions"));
    if (op == "shot") return Shot(command.at("file"));
    if (op == "scene") return LoadScene(command.at("name"), command.at("frames"));
    if (op == "give" || op == "expect quantity") return Inventory(op, command);
    if (op == "open") return OpenById(command.at("id"), command.at("frames"));
    if (op == "seed") {
        engine::Random::Seed(uint32_t(command.at("seed").get<int64_t>()));
        return Ok();
    }
    if (op.starts_with("social") || op == "wait online" || op == "wait notification")
        return Social(op, command);
    if (op == "quit") {
        const bool bySelf = engine::Loop::QuitRequested();
        _app->Quit();
        return bySelf ? Fail(kQuitBySelf) : Ok();
    }
    if (op == "wait quit") {
        // The game asked to end its run: it ends it as its own loop would, saving first.
        const int frames = command.at("frames");
        for (int frame = 0; frame < frames && !_app->QuitRequested(); ++frame) {
            Frame();
            std::lock_guard lock(_mutex);
            if (_unallowedError) return Fail("an error was logged: " + *_unallowedError);
        }
        if (!_app->QuitRequested())
            return Fail("the game did not quit after " + std::to_string(frames / 60) + " s");
        _app->Quit();
        return Ok();
    }
    return Fail("the game side does not know \"" + op + "\"");
}

void Agent::ArmKillWriting(const json& command) {
    // The process dies by its own SIGKILL in a commit of the saves that carries the file, once
    // the commit's bytes are in their temporary (the journal's, or the one file's) and before
    // they are synced and put in place: the commit is lost whole. With "holding", only a commit
    // whose new text of the file holds that key as a quoted string (a migration's flag in the
    // inventory); with "after", only a commit that comes after a commit carrying that other
    // file was made.
    const std::filesystem::path file = command.at("file").get<std::string>();
    const std::filesystem::path after = command.value("after", std::string());
    const std::string holding = command.contains("holding")
                                    ? "\"" + command.at("holding").get<std::string>() + "\""
                                    : std::string();
    auto armed = std::make_shared<std::atomic<bool>>(after.empty());
    engine::Files::SetFaultHook(
        [file, after, holding, armed](engine::FileStep step, const std::filesystem::path&) {
            if (step != engine::FileStep::Sync && step != engine::FileStep::Rename) return 0;
            const std::vector<std::filesystem::path> carried = engine::SaveJournal::Carried();
            const auto carries = [&](const std::filesystem::path& wanted) {
                return std::any_of(carried.begin(), carried.end(), [&](const auto& one) {
                    return std::filesystem::weakly_canonical(one) == wanted;
                });
            };
            const auto holds = [&] {
                if (holding.empty()) return true;
                const std::optional<std::string> text = engine::SaveJournal::CarriedText(file);
                return text && text->find(holding) != std::string::npos;
            };
            if (step == engine::FileStep::Sync && *armed && carries(file) && holds())
                ::raise(SIGKILL);
            // The commit's rename is asked before it is made; the next commit comes after it.
            if (step == engine::FileStep::Rename && !after.empty() && carries(after)) *armed = true;
            return 0;
        });
}

json Agent::Boot(const json& options) {
    if (_app) return Fail("the game has already booted");
    {
        std::lock_guard lock(_mutex);
        for (const auto& text : options.value("allow", json::array())) _allowed.push_back(text);
    }
    for (const auto& name : options.value("dismiss", json::array())) {
        if (json failed = Dismiss(name); !failed.value("ok", false)) return failed;
    }
    app::GameOptions game;
    game.dataDir = options.at("dataDir");
    game.serverUrl = options.value("serverUrl", "");
    game.window = options.value("window", false);
    game.width = options.value("width", 540);
    game.height = options.value("height", 960);
    if (options.contains("seed")) game.seed = options.at("seed").get<uint32_t>();
    game.devtools = options.value("devtools", false);
    game.simulatedTime = true;
    game.simulatedFrameSeconds = 1.0 / options.value("framesPerSecond", 60.0);
    // A full disk stays full across restarts, as a real one would.
    engine::Files::SetDiskFull(options.value("diskFull", false));
    // So does a device clock moved ahead or back.
    engine::Clock::ShiftWall(options.value("clockShift", 0.0));
    // And the zone it was put in.
    if (options.contains("zoneMinutes")) {
        const int minutes = options.at("zoneMinutes").get<int>();
        engine::Clock::SetLocalOffset([minutes](int64_t) { return minutes; });
    }
    // A kill armed for the start: the game's first writes already meet it.
    if (options.contains("killWriting")) ArmKillWriting(options.at("killWriting"));
    _app = std::make_unique<app::GameApp>(game);
    if (!_app->Boot()) return Fail("the game did not boot");
    return Ok();
}

json Agent::SteadyFrames(int count) {
    if (!countingAllocations)
        return Fail("allocations are counted only in the build with the address sanitizer");
    uint64_t allocations = 0;
    int allocating = 0;
    int first = -1;
    for (int i = 0; i < count; ++i) {
        Frame(/*countAllocations=*/true);
        if (allocationCount == 0) continue;
        allocations += allocationCount;
        ++allocating;
        if (first < 0) first = i + 1;
    }
    if (allocations == 0) return Ok();
    return Fail(fmt::format("{} allocations in {} of {} steady frames, the first in frame {}",
                            allocations, allocating, count, first));
}

void Agent::Frame(bool countAllocations) {
    Step(countAllocations);
    DismissScreens();
}

json Agent::Dismiss(const std::string& name) {
    const auto value = engine::TypeOf<game::uiflow::UIIds>().EnumValueOf(name);
    if (!value) return Fail("no screen has the UI id " + name);
    _dismissed.emplace_back(name, static_cast<game::uiflow::UIIds>(*value));
    return Ok();
}

void Agent::DismissScreens() {
    using game::uiflow::UIFlowManager;
    if (_dismissed.empty() || !UIFlowManager::ConfigsSet()) return;
    for (const auto& [name, id] : _dismissed) {
        if (!UIFlowManager::IsOpened(id)) continue;
        UIFlowManager::CloseElement(id);
        int frames = 0;
        const auto shown = [&] {
            return UIFlowManager::IsOpened(id) || ScreenReader::IsOpen(name);
        };
        for (; frames < kDismissFrames && shown(); ++frames) Step(false);
        if (shown()) engine::Log::Error(name + " did not close when dismissed", "Driver");
    }
}

void Agent::Step(bool countAllocations) {
    SettleWork();
    allocationCount = 0;
    countsAllocations = countAllocations;
    _app->Step(kFrameSeconds);
    countsAllocations = false;
    const auto now = std::chrono::steady_clock::now();
    if (now - _lastAlive < kAliveEvery) return;
    _lastAlive = now;
    _channel.Send(json{{"type", "alive"}}.dump());
}

void Agent::SettleWork() {
    const auto start = std::chrono::steady_clock::now();
    while (engine::Workers::InFlight() > 0) {
        engine::MainThread::Drain();
        if (engine::Workers::InFlight() == 0) break;
        const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
        if (waited.count() > kHoldLimitSeconds) {
            engine::Log::Error("disk or network work has not finished after 60 real seconds",
                               "Driver");
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

template <class Holds>
json Agent::RunUntil(int count, Holds holds, const std::string& timeoutReason) {
    for (int frame = 0; frame < count; ++frame) {
        if (holds()) return Ok();
        Frame();
        {
            std::lock_guard lock(_mutex);
            if (_unallowedError) return Fail("an error was logged: " + *_unallowedError);
        }
        // The game asked to end its run: the line that led there is done, and no frame follows.
        if (_app->QuitRequested()) return Ok();
    }
    if (timeoutReason.empty() || holds()) return Ok();
    return Fail(timeoutReason);
}

json Agent::Wait(const std::string& what, const std::string& value, int frames) {
    const std::string seconds = std::to_string(frames / 60);
    if (what == "screen") {
        return RunUntil(
            frames, [&] { return ScreenReader::IsOpen(value); },
            "screen " + value + " did not open within " + seconds + " s");
    }
    if (what == "text containing") {
        return RunUntil(
            frames, [&] { return ScreenReader::ShowsTextContaining(value); },
            "no text with \"" + value + "\" showed within " + seconds + " s");
    }
    if (what == "gone") {
        return RunUntil(
            frames, [&] { return !ScreenReader::IsOpen(value); },
            "screen " + value + " was still open after " + seconds + " s");
    }
    if (what == "text") {
        return RunUntil(
            frames, [&] { return ScreenReader::ShowsText(value); },
            "\"" + value + "\" did not show within " + seconds + " s");
    }
    if (what == "log") {
        // Each wait passes the entry that it found, so that two waits for one text need two
        // entries.
        const auto found = [&] {
            std::lock_guard lock(_mutex);
            while (!_log.empty()) {
                const bool match = _log.front().find(value) != std::string::npos;
                _log.pop_front();
                if (match) return true;
            }
            return false;
        };
        return RunUntil(frames, found,
                        "no log entry with \"" + value + "\" within " + seconds + " s");
    }
    if (what == "sound") {
        // As for the log: each wait passes the sound that it found. A failure names the
        // others it passed meanwhile.
        std::vector<std::string> others;
        const auto heard = [&] {
            while (!_sounds.empty()) {
                const bool match = _sounds.front() == value;
                if (!match) others.push_back(_sounds.front());
                _sounds.pop_front();
                if (match) return true;
            }
            return false;
        };
        json reply = RunUntil(frames, heard, "timeout");
        if (reply.value("ok", false) || reply.value("reason", "") != "timeout") return reply;
        if (others.size() > 12) others.erase(others.begin(), others.end() - 12);
        return Fail(
            fmt::format("the sound {} was not heard within {} s (heard: {})", value, seconds,
                        others.empty() ? "none" : fmt::format("{}", fmt::join(others, ", "))));
    }
    return Fail("unknown wait \"" + what + "\"");
}

json Agent::Send(engine::ui::InputEvent event) {
    engine::ui::EventSystem::Dispatch(event);
    return RunUntil(1, [] { return false; }, "");
}

json Agent::Press(const std::string& op, const json& command) {
    using Kind = engine::ui::InputEvent::Kind;
    const Target target{command.at("isText").get<bool>(), command.at("target"),
                        command.value("containing", false)};
    const Aim aim = Pointer::Find(target, op == "drag" ? PointerUse::Drag : PointerUse::Tap);
    if (!aim.reachable) return Fail(aim.reason);
    if (engine::ui::EventSystem::PointerHeld())
        return Fail("a pointer is already held: release it first");
    json reply = Send({Kind::PointerMove, aim.point});
    if (reply["ok"]) reply = Send({Kind::PointerDown, aim.point});
    if (!reply["ok"] || op == "hold") return reply;
    glm::vec2 at = aim.point;
    if (op == "drag") {
        // Ten moves a frame apart, as a finger slides.
        const glm::vec2 step =
            glm::vec2(command.at("dx").get<float>(), command.at("dy").get<float>()) / 10.0f;
        for (int i = 0; i < 10 && reply["ok"]; ++i) {
            at += step;
            reply = Send({Kind::PointerMove, at});
        }
        if (!reply["ok"]) return reply;
    }
    return Send({Kind::PointerUp, at});
}

json Agent::Release() {
    if (!engine::ui::EventSystem::PointerHeld()) return Fail("no pointer is held");
    return Send(
        {engine::ui::InputEvent::Kind::PointerUp, engine::ui::EventSystem::PointerPosition()});
}

json Agent::Move(float dx, float dy) {
    if (!engine::ui::EventSystem::PointerHeld()) return Fail("no pointer is held");
    // Ten moves a frame apart, as a finger slides.
    const glm::vec2 step = glm::vec2(dx, dy) / 10.0f;
    glm::vec2 at = engine::ui::EventSystem::PointerPosition();
    json reply = Ok();
    for (int i = 0; i < 10 && reply["ok"]; ++i) {
        at += step;
        reply = Send({engine::ui::InputEvent::Kind::PointerMove, at});
    }
    return reply;
}

json Agent::Keys(const std::string& op, const std::string& value) {
    engine::ui::InputEvent event;
    if (op == "key") {
        event.kind = engine::ui::InputEvent::Kind::KeyDown;
        // "Ctrl+C": the key with Control held.
        event.control = value.starts_with("Ctrl+") && value.size() > 5;
        event.key = event.control ? value.substr(5) : value;
    } else {
        event.kind = engine::ui::InputEvent::Kind::Text;
        event.text = value;
    }
    return Send(event);
}

json Agent::Monkey(uint64_t seed, int actions) {
    using Kind = engine::ui::InputEvent::Kind;
    // Taps that change nothing on screen, one after another, before the screen counts as dead.
    constexpr int kQuietTaps = 20;
    // A screen may hold nothing to tap for a while (a waiting screen before its button shows):
    // frames run on for this long before the screen counts as dead.
    constexpr int kFramesWithoutTappables = 10 * 60;
    std::mt19937_64 random(seed);
    const auto below = [&random](size_t n) { return static_cast<size_t>(random() % n); };
    int quiet = 0;
    std::string lastTapped;
    for (int action = 1; action <= actions; ++action) {
        json reply = Ok();
        const size_t roll = below(20);
        if (roll < 14) {
            std::vector<TapSpot> tappable = Pointer::TapSpots();
            if (tappable.empty()) {
                reply = RunUntil(
                    kFramesWithoutTappables,
                    [&] { return !(tappable = Pointer::TapSpots()).empty(); }, "");
                if (!reply["ok"]) {
                    reply["reason"] = "after " + std::to_string(action - 1) +
                                      " monkey actions: " + reply.value("reason", "");
                    return reply;
                }
            }
            if (tappable.empty()) {
                return Fail("nothing on screen responds any more: after " +
                            std::to_string(action - 1) + " actions nothing can be tapped for " +
                            std::to_string(kFramesWithoutTappables / 60) + " s");
            }
            // "Yes" to the quit question ends the run, and the monkey with it: it is left alone.
            std::erase_if(tappable,
                          [](const TapSpot& spot) { return LeavesTheGame(*spot.object); });
            if (tappable.empty()) {
                reply = RunUntil(1, [] { return false; }, "");
                if (!reply.value("ok", false)) return reply;
                continue;
            }
            // Pressed where it was found this frame: it has not moved since.
            const TapSpot spot = tappable[below(tappable.size())];
            lastTapped = spot.object->Path();
            const Aim aim{true, {}, spot.point};
            // A press that answers shows it at once (a dip, a colour), on release, or soon after.
            const uint64_t before = ScreenReader::Signature();
            bool changed = false;
            reply = Send({Kind::PointerMove, aim.point});
            if (reply["ok"]) reply = Send({Kind::PointerDown, aim.point});
            changed |= ScreenReader::Signature() != before;
            if (reply["ok"]) reply = Send({Kind::PointerUp, aim.point});
            changed |= ScreenReader::Signature() != before;
            if (reply["ok"]) reply = RunUntil(10, [] { return false; }, "");
            changed |= ScreenReader::Signature() != before;
            quiet = changed ? 0 : quiet + 1;
            if (quiet >= kQuietTaps) {
                return Fail("nothing on screen responds any more: the last " +
                            std::to_string(kQuietTaps) + " taps changed nothing (the last on " +
                            lastTapped + ")");
            }
        } else if (roll < 16) {
            engine::ui::InputEvent back{Kind::KeyDown};
            back.key = "Escape";
            reply = Send(back);
        } else if (roll < 18) {
            engine::Loop::SetFocus(false);
            reply = RunUntil(static_cast<int>(1 + below(30)), [] { return false; }, "");
            engine::Loop::SetFocus(true);
        } else {
            reply = RunUntil(static_cast<int>(1 + below(60)), [] { return false; }, "");
        }
        if (!reply.value("ok", false)) {
            reply["reason"] =
                "after " + std::to_string(action) + " monkey actions: " + reply.value("reason", "");
            return reply;
        }
    }
    return Ok();
}

json Agent::Shot(const std::string& file) {
    const engine::render::Image picture = _app->Capture();
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ignored);
    engine::render::WritePngFile(picture, file);
    return {{"ok", true}, {"width", picture.Width()}, {"height", picture.Height()}};
}

json Agent::LoadScene(const std::string& name, int frames) {
    const auto load = engine::SceneManager::LoadScene(name, engine::LoadSceneMode::Single);
    json reply = RunUntil(
        frames, [&] { return load->IsDone(); },
        "scene " + name + " did not load within " + std::to_string(frames / 60) + " s");
    if (reply.value("ok", false) && !load->GetScene())
        return Fail("scene " + name + " did not load");
    return reply;
}

json Agent::OpenById(const std::string& name, int frames) {
    using game::uiflow::UIFlowManager;
    using game::uiflow::UIIds;
    const auto value = engine::TypeOf<UIIds>().EnumValueOf(name);
    if (!value) return Fail("no screen has the UI id " + name);
    const auto id = static_cast<UIIds>(*value);
    if (!UIFlowManager::ConfigsSet())
        return Fail("the flow has no screens yet: \"Main\" is not loaded");
    game::uiflow::UIConfig* config = nullptr;
    if (!UIFlowManager::TryGetConfig(id, config)) return Fail("no config for the UI id " + name);
    UIFlowManager::OpenElement(id);
    return RunUntil(
        frames, [&] { return UIFlowManager::IsOpened(id); },
        "screen " + name + " did not open within " + std::to_string(frames / 60) + " s");
}

json Agent::ExpectFreed(const std::string& name) {
    using game::uiflow::UIFlowManager;
    const auto value = engine::TypeOf<game::uiflow::UIIds>().EnumValueOf(name);
    if (!value) return Fail("no screen has the UI id " + name);
    game::uiflow::UIConfig* config = nullptr;
    if (!UIFlowManager::ConfigsSet() ||
        !UIFlowManager::TryGetConfig(static_cast<game::uiflow::UIIds>(*value), config))
        return Fail("no config for the UI id " + name);
    if (!config->InstantiatedElement()) return Ok();
    return Fail(fmt::format("the screen {} is still made ({})", name,
                            config->Opened() ? "open" : "closed and kept"));
}

json Agent::ExpectListed(const std::string& name, int count) {
    using game::uiflow::UIFlowManager;
    const auto value = engine::TypeOf<game::uiflow::UIIds>().EnumValueOf(name);
    if (!value) return Fail("no screen has the UI id " + name);
    game::uiflow::UIConfig* config = nullptr;
    if (!UIFlowManager::ConfigsSet() ||
        !UIFlowManager::TryGetConfig(static_cast<game::uiflow::UIIds>(*value), config))
        return Fail("no config for the UI id " + name);
    std::vector<game::uiflow::ConfigOpenDescriptor>* list = nullptr;
    int listed = 0;
    std::string entries;
    if (UIFlowManager::TryGetConfigsOnLayer(*config, list) && list) {
        for (const game::uiflow::ConfigOpenDescriptor& entry : *list) {
            if (!entry.config) continue;
            listed += entry.config.Get() == config;
            entries += (entries.empty() ? "" : ", ") + game::uiflow::NameOf(entry.config->Id());
        }
    }
    if (listed == count) return Ok();
    return Fail(fmt::format("the layer of {} lists it {} times, not {}: {}", name, listed, count,
                            entries.empty() ? "nothing" : entries));
}

json Agent::Inventory(const std::string& op, const json& command) {
    using pellwick::services::ServiceStatus;
    using Service = pellwick::data::inventory::PlayerInventoryService;
    const auto& locator = pellwick::services::ServicesManager::Instance();
    // Read without the locator's own look-ups, which log while it is still making services.
    const auto status = [&]() -> std::optional<ServiceStatus> {
        if (locator.Status() < pellwick::services::ServicesLocatorStatus::INSTANTIATED)
            return std::nullopt;
        const auto found = locator.ServicesByType().find(&engine::TypeOf<Service>());
        if (found == locator.ServicesByType().end() || !found->second)
            return ServiceStatus::UNKNOWN;
        return found->second->status();
    };
    const auto ended = [&] {
        const auto now = status();
        return now && *now != ServiceStatus::NOT_STARTED && *now != ServiceStatus::IN_PROGRESS;
    };
    json reply =
        RunUntil(command.at("frames"), ended, "the player inventory did not start within 120 s");
    if (!reply.value("ok", false)) return reply;
    if (status() != ServiceStatus::SUCCESS) {
        return Fail(
            "the player inventory has not started: it is not among the game's services, or its "
            "start failed");
    }
    auto* inventory = locator.GetService<Service>();
    const std::string given = command.at("resource");
    const int64_t quantity = command.at("quantity");
    if (quantity < INT32_MIN || quantity > INT32_MAX)
        return Fail("the quantity does not fit 32 bits");
    game::ResourcePtr resource;
    try {
        resource = game::InventoryResourceFactory::ResourceFromResourceId(given, int32_t(quantity));
    } catch (const std::exception& error) {
        return Fail("\"" + given + "\" names no resource: " + error.what());
    }
    if (!resource) return Fail("\"" + given + "\" names no resource");
    if (op == "give") {
        // Through the typed grant, as the game grants, so that its events and analytics follow.
        const auto started = [] {
            auto* manager = game::InventoryManager::Instance();
            return manager && manager->IsStarted();
        };
        reply = RunUntil(command.at("frames"), started,
                         "the typed inventory did not start within 120 s");
        if (!reply.value("ok", false)) return reply;
        game::InventoryAnalyticsParams analytics;
        analytics.source = "scenario";
        game::RewardsVisibilityParams visibility;
        visibility.addRewards = visibility.showRewards = command.value("shown", false);
        game::InventoryManager::Instance()->AddResourceToInventory(resource, visibility, analytics);
        return Ok();
    }
    // A key stored as it is written (an old dotted id, a migration's flag) is read as it is.
    const std::string key =
        inventory->InventoryMap().contains(given) ? given : resource->ResourceId();
    const int32_t held = inventory->GetQuantity(key);
    if (held != quantity) {
        return Fail("the player holds " + std::to_string(held) + " " + key + ", not " +
                    std::to_string(quantity));
    }
    return Ok();
}

json Agent::Social(const std::string& op, const json& command) {
    using game::social::QuorvaneSocialService;
    const auto& locator = pellwick::services::ServicesManager::Instance();
    const auto service = [&]() -> QuorvaneSocialService* {
        if (locator.Status() < pellwick::services::ServicesLocatorStatus::INSTANTIATED)
            return nullptr;
        const auto found = locator.ServicesByType().find(&engine::TypeOf<QuorvaneSocialService>());
        if (found == locator.ServicesByType().end() || !found->second) return nullptr;
        return dynamic_cast<QuorvaneSocialService*>(found->second->Instance());
    };
    const int frames = command.at("frames");
    json reply = RunUntil(
        frames, [&] { return service() && service()->IsInitialized(); },
        "the social service did not log in to the game server within 120 s");
    if (!reply.value("ok", false)) return reply;
    QuorvaneSocialService& social = *service();
    if (op == "social id") return {{"ok", true}, {"userId", social.UserId()}};
    if (op == "social link") {
        // The add-friend link of that player opens the running game, as a second start hands it.
        auto* links = dynamic_cast<platform::DesktopDeepLinks*>(&platform::DeepLinks::Current());
        if (!links) return Fail("the game has no desktop links to open");
        const std::string link =
            "quorvane://link?socialId=" + command.at("userId").get<std::string>();
        if (!links->Activate(link)) return Fail("the game refused the link " + link);
        return Ok();
    }
    if (op == "social call") {
        auto payload = std::make_shared<pellwick::social::JsonPayload>(
            engine::JsonValue::Parse(command.at("payload").dump()));
        auto request =
            std::make_shared<pellwick::social::NamedRequest>(command.at("name"), payload);
        const auto call = social.RequestModule()->CallRequest(request);
        reply = RunUntil(
            frames, [&] { return call.IsCompleted(); }, "the call did not end within 120 s");
        if (!reply.value("ok", false)) return reply;
        const auto& answer = call.Result();
        if (answer.status != pellwick::social::ResponseStatus::OK) {
            return Fail("the call answered KO, code " + pellwick::social::CodeName(answer.code) +
                        ": " + answer.message.value_or(""));
        }
        // The friend list hears of a friend made behind its back the way it does after a
        // restart: from a fetch.
        game::GameManager* gameManager = game::GameManager::Instance();
        auto* friends =
            gameManager ? gameManager->GetManager<game::social::FriendListManager>() : nullptr;
        if (command.at("name") == "add_friend" && friends) {
            const auto fetch = friends->FetchFriendList();
            return RunUntil(
                frames, [&] { return fetch.IsCompleted(); },
                "the friend list was not fetched within 120 s");
        }
        return Ok();
    }
    const std::string userId = command.value("userId", "");
    if (op == "social follow") {
        const auto follow = social.AuthModule()->AsyncFollowUsers({userId});
        reply = RunUntil(
            frames, [&] { return follow.IsCompleted(); }, "the follow did not end within 120 s");
        if (reply.value("ok", false) && follow.IsFaulted()) return Fail("the follow failed");
        return reply;
    }
    if (op == "wait online") {
        return RunUntil(
            frames, [&] { return social.AuthModule()->IsUserOnline(userId); },
            "the player " + userId + " was not seen online within 120 s");
    }
    if (op == "wait notification") {
        const int code = command.at("code");
        const auto received = [&] {
            for (const auto& [id, notification] :
                 social.NotificationModule()->LatestNotifications()) {
                if (notification->Code == code) return true;
            }
            return false;
        };
        return RunUntil(frames, received,
                        "no notification " + std::to_string(code) + " arrived within 120 s");
    }
    return Fail("the game side does not know \"" + op + "\"");
}

json Agent::ExpectClipboard(const json& command) const {
    const std::string held = engine::ui::Clipboard::Text();
    if (!command.contains("target")) {
        const std::string expected = command.at("value");
        if (held != expected)
            return Fail(fmt::format("the clipboard holds \"{}\", not \"{}\"", held, expected));
        return Ok();
    }
    const std::string target = command.at("target");
    const std::vector<std::string> texts = Pointer::DrawnTexts(target);
    if (texts.empty()) return Fail("no text is drawn at " + target);
    for (const std::string& text : texts) {
        if (!text.empty() && text == held) return Ok();
    }
    return Fail(fmt::format("the clipboard holds \"{}\", not the text drawn at {} (\"{}\")", held,
                            target, fmt::join(texts, "\", \"")));
}

json Agent::Dump() const {
    json screens = json::array();
    for (const OpenScreen& screen : ScreenReader::OpenScreens()) {
        screens.push_back(
            {{"id", screen.id}, {"texts", screen.texts}, {"tappables", screen.tappables}});
    }
    return {{"ok", true}, {"screens", screens}};
}

}  // namespace

int RunAgent(int fd) { return Agent(fd).Run(); }

}  // namespace driver
