// The friends page as a player with 50 friends meets it, in the game at 540 x 960 (Mesa's
// software GL through SDL's offscreen driver): the time from asking for the page to its first
// frame, and the 99th percentile of its frames while the list scrolls, beside frames that the
// same renderer only clears. Beside it, one profile update through the game's named calls,
// against the login round trip it is measured by.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../support/whole_game.h"
#include "app/game_app.h"
#include "core/managers/game_manager.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets/scroll_view.h"
#include "platform/game_server/game_server_client.h"
#include "social/game/friend_list_manager.h"
#include "social/game/quorvane_social_service.h"
#include "social/package/request_module.h"
#include "social/ui/friend_list_menu.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace {

using benchsupport::Frame;
using benchsupport::Frames;
using benchsupport::Ms;
using benchsupport::Percentile;
using game::uiflow::UIFlowManager;
using game::uiflow::UIIds;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The bench waits for, and at the end requires, kFriends + 1 entries in the player's list, so 51
// with this value.
constexpr int kFriends = 50;
constexpr const char* kServerKey = "quorvane-local-client";

// Each figure starts at zero, so a step that fails or is skipped leaves a zero. A run that ends
// early returns listed as 0, which the benchmark turns into an error.
struct Figures {
    double openToFirstFrameMs = 0;
    double scrollP99 = 0;
    double scrollThreadP99 = 0;
    double emptyP99 = 0;
    double loginRoundTripMs = 0;
    double profileUpdateMs = 0;
    size_t listed = 0;
};

// Draws frames while the task is pending, so the game goes on running during the wait. A true
// answer means that the task ended without a fault, and callers read Result() only after it. On a
// timeout the answer is false and the task is left as it is. The limit is tested between frames,
// so one long frame can overrun it.
template <class T>
bool Run(app::GameApp& game, Clock::time_point& last, engine::Task<T>& task, int seconds) {
    const auto started = Clock::now();
    while (!task.IsCompleted() && Clock::now() - started < std::chrono::seconds(seconds))
        Frame(game, last);
    return task.IsCompleted() && !task.IsFaulted();
}

// Null until the game manager exists, so callers test the pointer before they use it.
game::social::FriendListManager* Friends() {
    game::GameManager* manager = game::GameManager::Instance();
    return manager ? manager->GetManager<game::social::FriendListManager>() : nullptr;
}

// One whole pass, whose order matters: the server must be up before the game boots with its
// address, the player's id must be known before friends can add it, and the list must have arrived
// before the page is timed.
Figures RunOnce(const fs::path& saves) {
    bool mainUp = false;
    // The sink writes to the local mainUp by reference, so each way out of this function has to
    // remove it first.
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        if (std::string_view(entry.text).find("loading step end at 100%") != std::string_view::npos)
            mainUp = true;
    });
    const auto server = benchsupport::StartOwnServer(saves / "server");
    app::GameOptions options;
    options.dataDir = (saves / "game").string();
    options.serverUrl = server->Address();
    Figures figures;
    {
        // The game lives in an inner block, so on a full run it is destroyed while its server
        // still exists and the sink is still in place.
        app::GameApp game(options);
        if (!game.Boot()) {
            engine::Log::RemoveSink(sink);
            return figures;
        }
        auto last = Clock::now();
        const auto booted = Clock::now();
        auto* social = game::social::QuorvaneSocialService::Instance();
        // Two separate signs are awaited, the log line for the end of loading and a user id from
        // the social service, for at most 90 seconds. The service may not exist yet when the loop
        // begins, so it is asked for again after each frame.
        while ((!mainUp || !social || social->UserId().empty()) &&
               Clock::now() - booted < std::chrono::seconds(90)) {
            Frame(game, last);
            if (!social) social = game::social::QuorvaneSocialService::Instance();
        }
        if (!social || social->UserId().empty()) {
            game.Quit();
            engine::Log::RemoveSink(sink);
            return figures;
        }
        const std::string player = social->UserId();

        // Fifty other players add the player, as friends who followed a link would.
        auto client = platform::gameserver::Client::Create("http", "127.0.0.1", server->GamePort(),
                                                           kServerKey);
        // The friends come one after another, each with an account of its own. A failed login
        // skips that friend, and the shortfall shows in the listed count.
        for (int i = 0; i < kFriends; ++i) {
            const auto loginStart = Clock::now();
            auto login = client->AuthenticateCustomAsync("bench-friend-" + std::to_string(i),
                                                         "Friend " + std::to_string(i));
            if (!Run(game, last, login, 20)) continue;
            // Only the first login is timed. Like the profile update below, it is driven by Run,
            // so both figures include the frames drawn while waiting and can be compared.
            if (i == 0) figures.loginRoundTripMs = Ms(Clock::now() - loginStart);
            // The call is made with the friend's session and names the player in its payload, so
            // the friend is the one who adds.
            auto add = client->RpcAsync(
                login.Result(), "add_friend",
                R"({"userId":")" + player + R"(","friendlistUnlocked":true,"source":"Bench"})");
            Run(game, last, add, 20);
        }
        game::social::FriendListManager* friends = Friends();
        if (friends) friends->ForceFetchFriendList();
        const auto fetching = Clock::now();
        while (friends && friends->FriendList().size() < size_t(kFriends + 1) &&
               Clock::now() - fetching < std::chrono::seconds(30))
            Frame(game, last);
        figures.listed = friends ? friends->FriendList().size() : 0;
        // Sixty frames pass before the clock starts, which keeps the frames just after the list's
        // arrival out of the opening time.
        Frames(game, 60, last);

        // The page: asked for, until its first frame is drawn.
        const auto asked = Clock::now();
        UIFlowManager::OpenElement(UIIds::FriendlistCenterPage);
        while (!UIFlowManager::IsOpened(UIIds::FriendlistCenterPage) &&
               Clock::now() - asked < std::chrono::seconds(10))
            Frame(game, last);
        // One more frame follows the one in which the page reports itself open, and it counts
        // towards the figure.
        Frame(game, last);
        figures.openToFirstFrameMs = Ms(Clock::now() - asked);

        // Scrolling: the list moves every frame, down and back up.
        game::uiflow::UIConfig* config = nullptr;
        engine::ui::ScrollView* scroll = nullptr;
        if (UIFlowManager::TryGetConfig(UIIds::FriendlistCenterPage, config) &&
            config->InstantiatedElement()) {
            auto* menu =
                config->InstantiatedElement()->GetComponent<game::social::FriendListMenu>();
            // Any missing link on the way to the scroll view leaves scroll null, and the loop
            // below then draws its frames without moving the list.
            if (menu && menu->friendListScroller) scroll = menu->friendListScroller->ScrollRect();
        }
        Frames(game, 60, last);
        benchsupport::FrameSamples scrolling;
        for (int i = 0; i < 300; ++i) {
            // The cosine starts at 1, comes close to 0 near frame 63 and is back near 1 around
            // frame 126, so 300 frames make about 2.4 swings through the whole list.
            if (scroll)
                scroll->SetVerticalNormalizedPosition(0.5f + 0.5f * std::cos(float(i) * 0.05f));
            double thread = 0;
            scrolling.wall.push_back(Frame(game, last, &thread));
            scrolling.thread.push_back(thread);
        }
        figures.scrollP99 = Percentile(scrolling.wall, 0.99);
        figures.scrollThreadP99 = Percentile(scrolling.thread, 0.99);
        // Measured in the same window while the game is still up, so that the renderer is the same
        // for both figures.
        figures.emptyP99 = benchsupport::EmptyFrameP99(game.WindowRenderer());

        // One profile update through the game's own named calls.
        if (auto* requests = social->RequestModule()) {
            engine::JsonValue changes = engine::JsonValue::MakeObject();
            changes.Set("trophies", engine::JsonValue(12));
            auto request = std::make_shared<pellwick::social::NamedRequest>(
                "update_user_profile",
                std::make_shared<pellwick::social::JsonPayload>(std::move(changes)));
            // The clock starts after the request is built, so the figure covers the call and its
            // answer only. It is stored only on success and otherwise stays 0.
            const auto sent = Clock::now();
            auto update = requests->CallRequest(request);
            if (Run(game, last, update, 20)) figures.profileUpdateMs = Ms(Clock::now() - sent);
        }
        game.Quit();
    }
    engine::Log::RemoveSink(sink);
    return figures;
}

void FriendsPageWithFiftyFriends(benchmark::State& state) {
    // A driver already chosen in the environment is kept. This has to happen before RunOnce boots
    // the game.
    if (!std::getenv("SDL_VIDEODRIVER")) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const fs::path root =
        fs::temp_directory_path() / ("quorvane-friends-" + std::to_string(::getpid()));
    Figures figures;
    for (auto _ : state) {
        benchsupport::UseFreshUserFolders(root);
        figures = RunOnce(root / "saves");
    }
    if (figures.listed < size_t(kFriends + 1)) state.SkipWithError("the friends did not arrive");
    state.counters["friends_listed"] = double(figures.listed);
    state.counters["open_to_first_frame_ms"] = figures.openToFirstFrameMs;
    state.counters["scroll_frame_p99_ms"] = figures.scrollP99;
    state.counters["scroll_frame_thread_p99_ms"] = figures.scrollThreadP99;
    state.counters["empty_frame_p99_ms"] = figures.emptyP99;
    state.counters["login_round_trip_ms"] = figures.loginRoundTripMs;
    state.counters["profile_update_ms"] = figures.profileUpdateMs;
    fs::remove_all(root);
}
// Real time is used because much of a pass is spent waiting. Each pass overwrites the figures, so
// one iteration is enough.
BENCHMARK(FriendsPageWithFiftyFriends)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
