// The squad event's camp as a player in a full squad of four meets it, in the game at 540 x 960
// (Mesa's software GL through SDL's offscreen driver), while a squad run goes on: the time from
// asking for the page to its first frame (the first visit of the run, which makes the page and
// greets with the camp's rules, and later visits), and the 99th percentile of its frames once
// the squad stands in the camp, beside frames that the same renderer only clears. A run's first
// visit starts the player's squad afresh, so the mates join after it, before the next visit.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/home_game.h"
#include "engine/reflect/json.h"
#include "engine/scene/scene_object.h"
#include "liveevents/squad/squad_network_handler.h"
#include "liveevents/squad/squad_training_event.h"
#include "liveevents/squad/ui/squad_event_page.h"
#include "platform/game_server/game_server_client.h"
#include "social/game/quorvane_social_service.h"
#include "social/package/request_module.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace {

using benchsupport::HomeGame;
using benchsupport::Percentile;
using game::uiflow::UIFlowManager;
using game::uiflow::UIIds;

constexpr int kMates = 3;
constexpr int kReopenings = 5;
constexpr const char* kServerKey = "quorvane-local-client";

template <class T>
bool Run(HomeGame& home, engine::Task<T>& task, double seconds) {
    home.RunUntil([&] { return task.IsCompleted(); }, seconds);
    return task.IsCompleted() && !task.IsFaulted();
}

/// The members of the squad the open page holds, the player included.
size_t SquadSize() {
    game::uiflow::UIConfig* config = nullptr;
    if (!UIFlowManager::TryGetConfig(UIIds::SquadEventPage, config) ||
        !config->InstantiatedElement())
        return 0;
    auto* loader = config->InstantiatedElement()
                       ->GetComponentInChildren<game::liveevents::SquadEventPageInstantiater>(true);
    auto* page = loader ? loader->Instance() : nullptr;
    const auto* event = page ? page->CurrentSquadEvent().get() : nullptr;
    return event && event->CurrentStatus ? event->CurrentStatus->squadMembers.size() : 0;
}

/// The player, as the squad's lead, invites `kMates` other players, who accept: a full squad.
int FillSquad(HomeGame& home, const std::string& player) {
    auto* social = game::social::QuorvaneSocialService::Instance();
    auto* requests = social ? social->RequestModule() : nullptr;
    if (!requests) return 0;
    auto client = platform::gameserver::Client::Create("http", "127.0.0.1",
                                                       home.Server().GamePort(), kServerKey);
    int joined = 0;
    for (int i = 0; i < kMates; ++i) {
        auto login = client->AuthenticateCustomAsync("bench-squad-mate-" + std::to_string(i),
                                                     "Mate " + std::to_string(i));
        if (!Run(home, login, 20)) continue;
        const std::string mate = login.Result()->userId;
        engine::JsonValue invite = engine::JsonValue::MakeObject();
        invite.Set("userId", engine::JsonValue(mate));
        auto sent = requests->CallRequest(std::make_shared<pellwick::social::NamedRequest>(
            "squad_send_invite", std::make_shared<pellwick::social::JsonPayload>(std::move(invite))));
        if (!Run(home, sent, 20)) continue;
        auto accepted = client->RpcAsync(login.Result(), "squad_accept_invite",
                                         R"({"userId":")" + player + R"(","accept":true})");
        if (Run(home, accepted, 20)) ++joined;
    }
    return joined;
}

void BM_SquadEventPageOfAFullSquad(benchmark::State& state) {
    HomeGame home("squad-page", [](localserver::Server& server) {
        benchsupport::SkipTutorialSteps(server);
        // A squad run that goes on whatever the day, and no community event beside it.
        server.SetRemoteValue("live_ops.COMMUNITY_EVENTS", "[]");
        server.SetRemoteValue("live_ops.SQUAD_EVENTS.0.START_OFFSET_DAYS", "0");
        server.SetRemoteValue("live_ops.SQUAD_EVENTS.0.DURATION_HOURS", "100000");
        server.SetRemoteValue("live_ops.SQUAD_EVENTS.0.INTERVAL_DAYS", "0");
    });
    if (!HomeGame::AtHome()) {
        state.SkipWithError("the game did not reach its home page");
        return;
    }
    // Past the squad run's trophies, at the next start; the run's announcement is put away.
    HomeGame::Grant("currency_trophies", 300);
    home.Restart();
    home.RunFor(3);
    if (UIFlowManager::IsOpened(UIIds::PopupNewSquadEvent)) {
        UIFlowManager::CloseElement(UIIds::PopupNewSquadEvent);
        home.RunFor(2);
    }
    auto* social = game::social::QuorvaneSocialService::Instance();
    home.RunUntil([&] { return social && !social->UserId().empty(); }, 30);
    if (!HomeGame::AtHome() || !social || social->UserId().empty()) {
        state.SkipWithError("the player did not sign in");
        return;
    }
    int mates = 0;

    std::vector<double> opens;
    std::vector<double> openThread;
    benchsupport::FrameSamples steady;
    size_t members = 0;
    double emptyP99 = 0;
    double fullOpenMs = 0;
    double fullOpenThreadMs = 0;
    for (auto _ : state) {
        // The first visit: the page made, the player's champ walking in, the camp's rules.
        const benchsupport::ScreenOpening first = home.OpenToFirstFrame(UIIds::SquadEventPage);
        if (!first.opened) break;
        opens.push_back(first.wallMs);
        openThread.push_back(first.threadMs);
        state.PauseTiming();
        if (home.RunUntil([] { return UIFlowManager::IsOpened(UIIds::PopupSquadEventFtueRules); },
                          15)) {
            home.RunFor(1);
            UIFlowManager::CloseElement(UIIds::PopupSquadEventFtueRules);
        }
        // A run's first visit starts the player's squad afresh: the mates join after it, and
        // the next visit fetches them and walks them in, one after the other.
        home.RunFor(3);
        UIFlowManager::OpenElement(UIIds::MainPage);
        home.RunUntil([] { return !UIFlowManager::IsOpened(UIIds::SquadEventPage); }, 10);
        mates = FillSquad(home, social->UserId());
        home.RunFor(2);
        state.ResumeTiming();
        const benchsupport::ScreenOpening full = home.OpenToFirstFrame(UIIds::SquadEventPage);
        state.PauseTiming();
        home.RunFor(12);
        members = SquadSize();
        fullOpenMs = full.wallMs;
        fullOpenThreadMs = full.threadMs;
        state.ResumeTiming();
        auto last = HomeGame::Clock::now();
        steady = benchsupport::Frames(home.Game(), 300, last);
        emptyP99 = home.EmptyFrameP99(300);
        // Later visits find the page made and the squad known.
        for (int i = 0; i < kReopenings; ++i) {
            UIFlowManager::OpenElement(UIIds::MainPage);
            home.RunUntil([] { return !UIFlowManager::IsOpened(UIIds::SquadEventPage); }, 10);
            home.RunFor(2);
            const benchsupport::ScreenOpening again = home.OpenToFirstFrame(UIIds::SquadEventPage);
            if (!again.opened) break;
            opens.push_back(again.wallMs);
            openThread.push_back(again.threadMs);
            home.RunFor(3);
        }
    }
    if (opens.empty()) {
        state.SkipWithError("the squad event page did not open");
        return;
    }
    if (members < size_t(kMates + 1)) state.SkipWithError("the squad was not full in the camp");
    state.counters["mates_joined"] = double(mates);
    state.counters["squad_members_shown"] = double(members);
    state.counters["first_open_to_first_frame_ms"] = opens.front();
    state.counters["first_open_to_first_frame_thread_ms"] = openThread.front();
    state.counters["full_squad_open_to_first_frame_ms"] = fullOpenMs;
    state.counters["full_squad_open_to_first_frame_thread_ms"] = fullOpenThreadMs;
    if (opens.size() > 1) {
        const std::vector<double> later(opens.begin() + 1, opens.end());
        const std::vector<double> laterThread(openThread.begin() + 1, openThread.end());
        state.counters["reopen_to_first_frame_ms_median"] = Percentile(later, 0.5);
        state.counters["reopen_to_first_frame_thread_ms_median"] = Percentile(laterThread, 0.5);
    }
    state.counters["camp_frame_p99_ms"] = Percentile(steady.wall, 0.99);
    state.counters["camp_frame_thread_p99_ms"] = Percentile(steady.thread, 0.99);
    state.counters["empty_frame_p99_ms"] = emptyP99;
}
BENCHMARK(BM_SquadEventPageOfAFullSquad)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
