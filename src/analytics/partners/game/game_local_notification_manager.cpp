/*
 * Builds the local notifications handed over when the app closes, each with a delay in seconds
 * from that moment. OnStart registers OnAppClose as a scheduler, and OnAppClose runs one step per
 * feature. Training writes straight into the caller's list, while the other steps gather in
 * _lowPrioNotifications, which AppendLowPrio sorts by delay, copies over and empties. The steps
 * read managers, clocks and game data, then mostly pass plain values to helpers that do the
 * arithmetic, such as WeeklyThemeDelays. Many notifications are repeated at the same time on
 * following days, as daysCountToReTriggerNotifications sets.
 */
#include "analytics/partners/game/game_local_notification_manager.h"

#include <algorithm>

#include "analytics/partners/notifications/local_notifications_service.h"
#include "analytics/partners/notifications/notif.h"
#include "core/liveevents/live_event_calls.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/time/timer.h"
#include "data/date/date_service.h"
#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/random.h"
#include "events/core/daily_gift_manager.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event.h"
#include "events/game/game_event_notif_data_generator.h"
#include "events/rolling/event_slot.h"
#include "events/rolling/rolling_timer.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/tables/tournament_tables.h"
#include "gamedata/unlock/unlock_condition.h"
#include "inventory/currencies/refreshable_currency.h"
#include "platform/localization.h"
#include "progression/training/training_assets.h"
#include "progression/training/training_data.h"
#include "progression/training/training_manager.h"
#include "progression/training/training_slot.h"
#include "services/core/services_manager.h"
#include "shop/shop_manager.h"
#include "tournaments/tournament_leaderboard.h"
#include "tournaments/tournament_manager.h"

namespace game {

using pellwick::notifications::LocalNotificationsService;
using pellwick::notifications::Notif;
using pellwick::notifications::NotificationScheduler;
using pellwick::notifications::TIME_UNITS;

namespace {

constexpr int32_t kSecondsPerDay = 86'400;

template <class T>
T* Service() {
    // Null is an ordinary answer here: the callers test for it and then skip their step or fall
    // back to another source.
    return pellwick::services::ServicesManager::Instance().GetService<T>(true);
}

// Drops the fraction rather than rounding, so 59.9 seconds become 59.
int32_t WholeSeconds(double seconds) { return engine::TruncateToInt32(seconds); }

const std::vector<gamedata::TextPriority>* TextsOf(const events::AGameEvent& gameEvent) {
    // The result points into the event's own data and is not a copy, so it must not be used after
    // the event is gone. Null means the event has no notification at all.
    const auto& notification = gameEvent.EventNotification;
    return notification ? &notification->TextPriorities() : nullptr;
}

/// Never played: not yet seen, on a loop timer.
bool NeverPlayed(events::AGameEvent& gameEvent) {
    // An event on another kind of timer gives false even if it was never seen, and is then grouped
    // with the events already played.
    return !gameEvent.StateHandler().Seen() &&
           dynamic_cast<events::LoopTimer*>(gameEvent.Timer()) != nullptr;
}

/// Runs one feature's step: a failure there ends that step alone, silently, as a missing
/// manager or timer does.
template <class Step>
void Guarded(Step step) {
    // Entries a step had already added before it failed stay in the list. Only exceptions derived
    // from std::exception stop here; others pass on to the caller.
    try {
        step();
    } catch (const std::exception&) {
    }
}

}  // namespace

void GameLocalNotificationManager::OnStart() {
    _service = Service<LocalNotificationsService>();
    if (_service) {
        _service->ResetAllActionsOnApplicationClose();
        _service->AddNotificationScheduler(
            NotificationScheduler(this, &GameLocalNotificationManager::OnAppClose));
    }
    if (onTrainingStart) {
        const training::TrainingEvent::Listener listener(
            this, &GameLocalNotificationManager::OnTrainingStart);
        // Removing first keeps a single registration if OnStart runs again; otherwise each
        // training start would be handled twice.
        onTrainingStart->RemoveListener(listener);
        onTrainingStart->AddListener(listener);
    }
    SetIsStarted(true);
}

void GameLocalNotificationManager::OnDestroyed() {
    // The service and the training event outlive the scene: a focus loss during a reload must
    // not find this manager's scheduler still registered.
    Unregister();
    engine::Behaviour::OnDestroyed();
}

void GameLocalNotificationManager::Unregister() {
    if (_service) {
        // The scheduler is built anew from the same object and method, which is what identifies
        // the one added in OnStart. The two must name the same method or the registration stays.
        _service->RemoveNotificationScheduler(
            NotificationScheduler(this, &GameLocalNotificationManager::OnAppClose));
    }
    if (onTrainingStart) {
        onTrainingStart->RemoveListener(training::TrainingEvent::Listener(
            this, &GameLocalNotificationManager::OnTrainingStart));
    }
}

void GameLocalNotificationManager::OnTrainingStart(training::TrainingSlot& slot) {
    const auto pack = slot.CurrentTrainingPackData();
    // The limit of 60 matches the one in AddTraining: a pack that short gets no notice of its end,
    // so there is no reason to ask.
    if (pack && pack->PackDuration() > 60 && _service) _service->AskForNotifications();
}

void GameLocalNotificationManager::OnAppClose(std::vector<Notif>& notifs) {
    // A missing or locked shop condition stops every feature's notifications, not just the shop's.
    if (!shopUnlock || !shopUnlock->IsUnlocked()) return;
    // The order of the steps matters for entries with equal delays, since the later sort keeps
    // them in the order they were added.
    Guarded([this] { AddLiveEvents(); });
    Guarded([this] { AddDailyGifts(); });
    Guarded([this] { AddCyclicEvents(); });
    // These entries go directly into the caller's list and so stand before all the low-priority
    // ones, whatever their delays.
    AddTraining(notifs);
    Guarded([this] { AddFreeRewards(); });
    Guarded([this] { AddRotatingEvents(); });
    Guarded([this] { AddWeeklyTheme(); });
    Guarded([this] { AddTournament(); });
    Guarded([this] { AddTickets(); });
    AppendLowPrio(notifs);
}

void GameLocalNotificationManager::AddLiveEvents() {
    auto* onlineDate = Service<pellwick::data::date::OnlineDateService>();
    if (!onlineDate) return;
    std::vector<LiveEventNotice> notices;
    for (const LiveEventCalls::Notice& event : LiveEventCalls::Notices()) {
        LiveEventNotice notice{event.available, event.startDate, event.endDate, {}};
        // The 0 fills a member that AddCommunityEventTimers does not use; it works from the text
        // and the hours alone.
        for (const LiveEventCalls::NoticeText& text : event.texts)
            notice.texts.push_back({text.text, 0, text.hours});
        notices.push_back(std::move(notice));
    }
    AddCommunityEventTimers(_lowPrioNotifications, notices, onlineDate->TimestampSecondsUtc(),
                            daysCountToReTriggerNotifications);
}

void GameLocalNotificationManager::AddTournament() {
    auto* manager = RunningManager<tournaments::TournamentManager>();
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!manager || manager->Tournaments().empty() || !data) return;
    // Only the first tournament in the manager's list is announced.
    const tournaments::TournamentPtr& tournament = manager->Tournaments().front();
    TournamentNotice notice;
    notice.tournamentId = tournament->Data().Id;
    // The first read of the leaderboard makes an empty one of the running step.
    const auto leaderboard = tournament->Leaderboard();
    notice.hasLeaderboard = leaderboard != nullptr;
    notice.currentStep = tournament->CurrentStep();
    // The 0 for a missing leaderboard is never used as a rank, because AddTournamentNotifications
    // gives up on such a notice before it computes anything.
    notice.rank = leaderboard ? leaderboard->LocalPlayerRank() : 0;
    if (!tournament->Divisions().empty())
        notice.totalPlayers = tournament->PlayerDivision().TotalPlayers;
    notice.startTime = tournament->TimerStartTime();
    notice.stepDuration = tournament->StepDuration();
    auto* onlineDate = Service<pellwick::data::date::OnlineDateService>();
    // The online clock is preferred; without that service the tournament's own clock is used, so
    // the step still runs.
    const int64_t now =
        onlineDate ? onlineDate->TimestampSecondsUtc() : tournaments::Tournament::Now();
    AddTournamentNotifications(_lowPrioNotifications, notice,
                               *data->TournamentConfig().Notifications, now,
                               daysCountToReTriggerNotifications);
}

void GameLocalNotificationManager::AddTraining(std::vector<Notif>& notifs) {
    auto* trainings = RunningManager<training::TrainingManager>();
    if (!trainings || trainings->HasOnlyEmptySlot()) return;
    // The first slot that qualifies ends the method, so at most one training is announced even
    // when several are running. If none qualifies, the loop falls through to the reminder to start
    // one.
    for (training::TrainingSlot* slot : trainings->AllTrainings()) {
        if (!slot || !slot->IsInProgress()) continue;
        const auto pack = slot->CurrentTrainingPackData();
        if (!pack || pack->PackDuration() <= 60 || !slot->CurrentTimer()) continue;
        std::string terrain = pack->Terrain();
        // The terrain in capitals completes the translation key. The parameter is an unsigned char
        // because toupper is undefined for negative values, which a plain char may hold.
        std::transform(terrain.begin(), terrain.end(), terrain.begin(),
                       [](unsigned char c) { return char(std::toupper(c)); });
        const std::string message = Translate(LOCA_TRAINING_OVER + terrain);
        const int32_t left = slot->CurrentTimer()->TimeLeft();
        // The end of the training is announced and then repeated daily: with 500 seconds left and
        // three days, the delays are 500, 86,900 and 173,300.
        for (int32_t day = 0; day < daysCountToReTriggerNotifications; ++day) {
            notifs.push_back(
                MakeNotif(engine::SaturatingToInt32(double(int64_t(day) * kSecondsPerDay + left)),
                          LocalNotificationIds::TRAINING, message));
        }
        return;
    }
    notifs.push_back(MakeNotif(MINIMUM_DELAY_TIME, LocalNotificationIds::TRAINING,
                               Translate(LOCA_TRAINING_START)));
}

std::optional<int32_t> GameLocalNotificationManager::FreeRewardDelay(engine::DateTime localNow,
                                                                     int32_t hour,
                                                                     bool freeItemNow) {
    // The target is the given hour after the coming midnight. At 18:00 with hour 10 this gives
    // 21,600 + 36,000 = 57,600 seconds, which is 10:00 tomorrow.
    const engine::DateTime midnight = localNow.Date().AddDays(1);
    int64_t delay =
        int64_t(WholeSeconds((midnight - localNow).TotalSeconds())) + int64_t(hour) * 3'600;
    // More than a day means that today's hour is still ahead. At 08:00 with hour 10 the sum is
    // 93,600: with an item free now, a day is taken off and 7,200 remains, which is 10:00 today;
    // with none, there is no notification. Exactly one day is kept as it is.
    if (delay > kSecondsPerDay) {
        if (!freeItemNow) return std::nullopt;
        delay -= kSecondsPerDay;
    }
    return engine::SaturatingToInt32(double(delay));
}

void GameLocalNotificationManager::AddFreeRewards() {
    auto* shop = RunningManager<ShopManager>();
    auto* localDate = Service<pellwick::data::date::LocalDateService>();
    if (!shop || !localDate) return;
    // The hour is meant on the player's own clock, hence the local date service and not the online
    // one.
    const auto delay = FreeRewardDelay(localDate->Now(), timeToTriggerNextNotification,
                                       shop->AnyFreeItemsAvailable());
    if (!delay) return;
    AddLowPrioNotification(_lowPrioNotifications, *delay, LocalNotificationIds::FREE,
                           Translate(LOCA_FREE), daysCountToReTriggerNotifications);
}

std::array<int32_t, 3> GameLocalNotificationManager::WeeklyThemeDelays(engine::DateTime now) {
    const int today = int(now.DayOfWeek());
    // Adding 7 before the remainder keeps it from going negative: on a Wednesday, two days past
    // Monday, (-2 + 7) % 7 gives 5 days ahead.
    int daysAhead = (int(engine::DayOfWeek::Monday) - today + 7) % 7;
    // On a Monday the remainder is 0, and the coming week's Monday is taken instead, since today's
    // midnight has already passed and would give a negative delay.
    if (daysAhead == 0) daysAhead = 7;
    const engine::DateTime monday = now.Date().AddDays(daysAhead);
    std::array<int32_t, 3> delays{};
    // The three moments are Monday at 00:00, 09:00 and 18:00. From Wednesday noon the delays are
    // 388,800, 421,200 and 453,600 seconds.
    for (int i = 0; i < 3; ++i)
        delays[size_t(i)] = WholeSeconds((monday.AddHours(9.0 * i) - now).TotalSeconds());
    return delays;
}

void GameLocalNotificationManager::AddWeeklyTheme() {
    auto* onlineDate = Service<pellwick::data::date::OnlineDateService>();
    if (!onlineDate) return;
    const std::string message = Translate(LOCA_WEEKLY_THEME);
    // Each of the three moments gets its own daily repeats, so two days make six entries, the
    // later three falling on Tuesday.
    for (const int32_t delay : WeeklyThemeDelays(onlineDate->Now())) {
        AddLowPrioNotification(_lowPrioNotifications, delay, LocalNotificationIds::WEEKLY_THEME,
                               message, daysCountToReTriggerNotifications);
    }
}

std::optional<int32_t> GameLocalNotificationManager::TicketsDelay(int64_t secondsLeft) {
    // Nothing left to wait for means the tickets are already full, so there is nothing to
    // announce. A positive wait shorter than the minimum is raised to it.
    if (secondsLeft <= 0) return std::nullopt;
    return engine::SaturatingToInt32(double(std::max<int64_t>(secondsLeft, MINIMUM_DELAY_TIME)));
}

void GameLocalNotificationManager::AddTickets() {
    if (!ticketUnlockCondition || !ticketUnlockCondition->IsUnlocked()) return;
    auto* currencies = RunningManager<RefreshableCurrencyManager>();
    auto* localDate = Service<pellwick::data::date::LocalDateService>();
    if (!currencies || !currencies->MainTicketCurrency() || !localDate) return;
    // A difference of two moments in seconds: it is zero or negative once the refill time has
    // passed, which TicketsDelay turns into no notification.
    const int64_t left =
        currencies->MainTicketCurrency()->GetTicketsFullTime() - localDate->TimestampSecondsUtc();
    const auto delay = TicketsDelay(left);
    if (!delay) return;
    AddLowPrioNotification(_lowPrioNotifications, *delay, LocalNotificationIds::TICKETS,
                           Translate(LOCA_TICKETS), daysCountToReTriggerNotifications);
}

void GameLocalNotificationManager::AddDailyGifts() {
    auto* center = events::EventCenterManager::Instance();
    auto* gifts = events::DailyGiftManager::Instance();
    if (!center || !gifts) return;
    // An event without a running gift timer leaves an empty entry, which AddDailyGiftTimers passes
    // over.
    std::vector<std::optional<int64_t>> left;
    for (const auto& gameEvent : center->CurrentEvents()) {
        if (!gameEvent) continue;
        const auto timer = gifts->GetNextDailyGiftTimer(gameEvent->ID());
        if (timer && timer->IsInProgress())
            left.emplace_back(timer->GetRemainingSeconds());
        else
            left.emplace_back(std::nullopt);
    }
    AddDailyGiftTimers(_lowPrioNotifications, left, gifts->NotificationText());
}

void GameLocalNotificationManager::AddCyclicEvents() {
    auto* center = events::EventCenterManager::Instance();
    auto* online = Service<pellwick::data::date::OnlineDateService>();
    if (!center || !online) return;
    const int64_t now = online->TimestampSecondsUtc();
    for (const auto& gameEvent : center->AllEvents()) {
        // A dynamic_cast of a null pointer gives null, so an event without a timer falls out here
        // together with those on another kind of timer.
        auto* cyclic = gameEvent ? dynamic_cast<events::CyclicTimer*>(gameEvent->Timer()) : nullptr;
        const auto* texts = cyclic ? TextsOf(*gameEvent) : nullptr;
        if (!texts) continue;
        for (const gamedata::TextPriority& text : *texts) {
            // The hours count from the start of the cycle and may be fractional, so the sum is
            // made in double: 1.5 hours is 5,400 seconds after the start, and 1,400 seconds into
            // the cycle the delay is 4,000.
            const auto at = int64_t(double(cyclic->StartDate()) + double(text.DurationH) * 3'600);
            // Moments already reached are dropped. These entries are added once, without daily
            // repeats.
            if (now < at)
                _lowPrioNotifications.push_back({engine::SaturatingToInt32(double(at - now)),
                                                 LocalNotificationIds::EVENTS_TIMERS, text.Text});
        }
    }
}

void GameLocalNotificationManager::AddRotatingEvents() {
    auto* center = events::EventCenterManager::Instance();
    auto* localDate = Service<pellwick::data::date::LocalDateService>();
    if (!center || !localDate) return;
    for (const auto& gameEvent : center->CurrentEvents()) {
        auto* loop = gameEvent ? dynamic_cast<events::LoopTimer*>(gameEvent->Timer()) : nullptr;
        const auto* texts = loop ? TextsOf(*gameEvent) : nullptr;
        if (!texts) continue;
        // This first pass covers the events running now: with 7,200 seconds elapsed, a text set at
        // 3 hours is due in 3,600, while one set at 2 hours is no longer added.
        const double elapsed = loop->GetElapsedTime();
        for (const gamedata::TextPriority& text : *texts) {
            const double due = double(text.DurationH) * 3'600;
            if (due > elapsed)
                AddLowPrioNotification(_lowPrioNotifications, WholeSeconds(due - elapsed),
                                       LocalNotificationIds::EVENTS_TIMERS, text.Text,
                                       daysCountToReTriggerNotifications);
        }
    }
    // Slot by slot in the center's order, which the players see.
    const int32_t dayOfYear = localDate->Now().DayOfYear();
    for (const auto& slot : center->Slots()) {
        // A null slot is given the end iterator, so the one test below handles both an empty slot
        // and a slot with no available events.
        const auto found = slot ? center->AvailableEventsBySlot().find(slot.get())
                                : center->AvailableEventsBySlot().end();
        if (found == center->AvailableEventsBySlot().end()) continue;
        // The split decides the order of announcement: events never played come first, in the
        // order given, and the rest take turns by the day of the year.
        std::vector<RotatingEventNotice> neverPlayed;
        std::vector<RotatingEventNotice> others;
        for (const auto& gameEvent : found->second) {
            if (!gameEvent) continue;
            const auto* texts = TextsOf(*gameEvent);
            auto* loop = dynamic_cast<events::LoopTimer*>(gameEvent->Timer());
            // An event without a loop timer counts as 0 hours long, so it takes up no days in the
            // forecast and the next one starts on the same day.
            RotatingEventNotice notice{loop ? loop->DurationHours() : 0,
                                       texts ? *texts : std::vector<gamedata::TextPriority>{}};
            (NeverPlayed(*gameEvent) ? neverPlayed : others).push_back(std::move(notice));
        }
        AddRotatingEventsAhead(_lowPrioNotifications, neverPlayed, others, dayOfYear,
                               daysCountToReTriggerNotifications);
    }
}

void GameLocalNotificationManager::AddRotatingEventsAhead(
    std::vector<LocalNotification>& into, const std::vector<RotatingEventNotice>& neverPlayed,
    const std::vector<RotatingEventNotice>& others, int32_t dayOfYear, int32_t days) {
    // The forecast begins one day from now, and each announced event moves it on by its own
    // length.
    int32_t offsetDays = 1;
    const auto add = [&](const RotatingEventNotice& notice) {
        for (const gamedata::TextPriority& text : notice.texts) {
            // Measured from now and not from midnight. For the first event, a text at 2 hours
            // gives 86,400 + 12 × 3,600 = 129,600 seconds.
            const double delay =
                double(offsetDays) * kSecondsPerDay + (10 + double(text.DurationH)) * 3'600;
            AddLowPrioNotification(into, WholeSeconds(delay), LocalNotificationIds::EVENTS,
                                   text.Text, days);
        }
        // Whole days only: a loop of 48 hours moves the next event on by 2 days, one of 36 hours
        // by 1, and one under 24 hours by none.
        offsetDays += notice.loopHours / 24;
    };
    for (const RotatingEventNotice& notice : neverPlayed) add(notice);
    // The starting point shifts with the date. On day 100 with three one-day events and nothing
    // before them, the indexes are 101, 102 and 103 modulo 3, so 2, 0 and 1. With no events the
    // body never runs, so there is no division by zero.
    for (size_t turn = 0; turn < others.size(); ++turn)
        add(others[size_t(dayOfYear + offsetDays) % others.size()]);
}

std::string GameLocalNotificationManager::RandomEventText(bool neverPlayed) {
    auto* center = events::EventCenterManager::Instance();
    if (!center) return {};
    std::vector<const std::vector<gamedata::TextPriority>*> candidates;
    for (const auto& gameEvent : center->CurrentEvents()) {
        const auto* texts = gameEvent ? TextsOf(*gameEvent) : nullptr;
        // Empty text lists are kept out so that the second draw below has something to pick from.
        if (texts && !texts->empty() && NeverPlayed(*gameEvent) == neverPlayed)
            candidates.push_back(texts);
    }
    if (candidates.empty()) return {};
    // The event is drawn first and its text second, so an event with many texts is no likelier to
    // be picked than one with a single text.
    const auto& texts = *candidates[size_t(engine::Random::Range(0, int(candidates.size())))];
    return texts[size_t(engine::Random::Range(0, int(texts.size())))].Text;
}

void GameLocalNotificationManager::AddCommunityEventTimers(
    std::vector<LocalNotification>& into, const std::vector<LiveEventNotice>& events, int64_t now,
    int32_t days) {
    for (const LiveEventNotice& event : events) {
        // An event already over says nothing of the ones after it.
        if (!event.available || event.endDate < now) continue;
        for (const gamedata::TextPriority& text : event.texts) {
            const auto at = int64_t(double(event.startDate) + double(text.DurationH) * 3'600);
            // A text whose moment is now or past is dropped along with its repeats on later days,
            // so the first delay is at least one second.
            if (at <= now) continue;
            AddLowPrioNotification(into, engine::SaturatingToInt32(double(at - now)),
                                   LocalNotificationIds::COMMUNITY_EVENTS_TIMERS, text.Text, days);
        }
    }
}

void GameLocalNotificationManager::AddDailyGiftTimers(
    std::vector<LocalNotification>& into,
    const std::vector<std::optional<int64_t>>& giftSecondsLeft, const std::string& message) {
    for (const std::optional<int64_t>& left : giftSecondsLeft) {
        // An event without a gift under way says nothing of the ones after it.
        if (!left) continue;
        // Added once and not repeated on later days, unlike the community events.
        into.push_back({engine::SaturatingToInt32(double(*left)),
                        LocalNotificationIds::DAILY_GIFT_TIMERS, message});
    }
}

void GameLocalNotificationManager::AddTournamentNotifications(
    std::vector<LocalNotification>& into, const TournamentNotice& tournament,
    const std::vector<gamedata::SerializedTournamentNotification>& rows, int64_t now,
    int32_t days) {
    if (!tournament.hasLeaderboard) {
        engine::Log::Error("Can not schedule notification for tournament " +
                               tournament.tournamentId + " because leaderboard is null",
                           LOG_EMITTER);
        return;
    }
    // The player's place as a share of the division, where smaller is better: rank 5 of 50 is 0.1,
    // which passes a row with SHOW_TO at 0.25 but not one at 0.05.
    const double share = double(tournament.rank) / double(tournament.totalPlayers);
    for (const gamedata::SerializedTournamentNotification& row : rows) {
        // Rows for steps already behind are left out; the current step and later ones are kept.
        if (row.STEP_ID < tournament.currentStep || share > double(row.SHOW_TO)) continue;
        // The row's hours count from the start of its step. With step 2, 3 hours, steps of 86,400
        // seconds and 100,000 seconds gone since the start, the delay is 10,800 + 172,800 -
        // 100,000 = 83,600.
        const int64_t delay = tournament.startTime + int64_t(row.HOURS_AFTER) * 3'600 +
                              int64_t(row.STEP_ID) * tournament.stepDuration - now;
        AddLowPrioNotification(into, engine::SaturatingToInt32(double(delay)),
                               LocalNotificationIds::TOURNAMENT, Translate(row.DESC_KEY), days);
    }
}

void GameLocalNotificationManager::AddLowPrioNotification(std::vector<LocalNotification>& into,
                                                          int32_t delay, const std::string& id,
                                                          const std::string& message,
                                                          int32_t days) {
    // The first entry keeps the delay as given and each further one adds a day; with zero days
    // nothing is added. The sum is made in 64 bits and clamped, so a distant delay cannot wrap
    // into a negative one.
    for (int32_t day = 0; day < days; ++day) {
        into.push_back(
            {engine::SaturatingToInt32(double(int64_t(delay) + int64_t(day) * kSecondsPerDay)), id,
             message});
    }
}

void GameLocalNotificationManager::AppendLowPrio(std::vector<Notif>& notifs) {
    // The sort is stable, so entries due at the same second stay in the order in which the steps
    // added them.
    engine::StableSort(_lowPrioNotifications,
                       [](const LocalNotification& a, const LocalNotification& b) {
                           return a.StartSeconds < b.StartSeconds;
                       });
    for (const LocalNotification& entry : _lowPrioNotifications)
        notifs.push_back(MakeNotif(entry.StartSeconds, entry.Id, entry.Msg));
    // Emptied for the next app close, which would otherwise hand over the same entries a second
    // time.
    _lowPrioNotifications.clear();
}

Notif GameLocalNotificationManager::MakeNotif(int32_t delay, const std::string& id,
                                              const std::string& message) const {
    // The delays are worked out in seconds throughout, so the unit must stay in step with them.
    Notif notif(delay, TIME_UNITS::Seconds, "", message, id);
    notif.smallIcon = androidSmallIcon;
    notif.largeIcon = androidLargeIcon;
    notif.color = {1, 1, 1, 1};
    notif.multiLine = true;
    return notif;
}

std::string GameLocalNotificationManager::Translate(const std::string& term) {
    if (auto text = platform::Localization::GetTranslation(term)) return *text;
    engine::Log::Warning("no translation of " + term, LOG_EMITTER);
    // The key itself serves as the text, so a missing translation shows in the notification and
    // the warning and does not drop the entry.
    return term;
}

void GameLocalNotificationManager::ScheduleTestNotification() {
    // A delay below one second turns the test off.
    if (validatedTestNotificationDelaySeconds < 1) return;
    // These two values stand when the switch does not replace them, as for the default choice.
    std::string id = LocalNotificationIds::TEST;
    std::string message = testNotificationMessage;
    switch (localNotificationId) {
        case LocalNotificationId::Ticket:
            id = LocalNotificationIds::TICKETS;
            message = Translate(LOCA_TICKETS);
            break;
        case LocalNotificationId::Free:
            id = LocalNotificationIds::FREE;
            message = Translate(LOCA_FREE);
            break;
        case LocalNotificationId::WeeklyTheme:
            id = LocalNotificationIds::WEEKLY_THEME;
            message = Translate(LOCA_WEEKLY_THEME);
            break;
        case LocalNotificationId::Tournament: {
            id = LocalNotificationIds::TOURNAMENT;
            const auto data = gamedata::GameDataLoader::GetGameData();
            // Missing game data and missing rows both end as null here, and the message is then
            // empty. The conditional makes a temporary, whose life the reference extends to the
            // end of the case.
            const auto& rows = data ? data->TournamentConfig().Notifications : nullptr;
            message = rows && !rows->empty() ? Translate(rows->front().DESC_KEY) : std::string();
            break;
        }
        case LocalNotificationId::EventNotPlayed:
        case LocalNotificationId::EventAlreadyPlayed:
        case LocalNotificationId::EventTimer:
            id = localNotificationId == LocalNotificationId::EventTimer
                     ? LocalNotificationIds::EVENTS_TIMERS
                     : LocalNotificationIds::EVENTS;
            // Only EventNotPlayed asks for a never-played event; the timer choice draws from the
            // same events as EventAlreadyPlayed and differs only in its id.
            message = RandomEventText(localNotificationId == LocalNotificationId::EventNotPlayed);
            break;
        case LocalNotificationId::CommunityEventTimer: {
            id = LocalNotificationIds::COMMUNITY_EVENTS_TIMERS;
            message = LiveEventCalls::FirstCommunityEventText();
            if (message.empty()) message = "Community event message not found";
            break;
        }
        default:
            break;
    }
    testNotificationId = id;
    // Nothing is scheduled at this point: the entry waits in the shared list until OnAppClose next
    // gets past its shop check, and it is repeated daily like the real ones.
    AddLowPrioNotification(_lowPrioNotifications, validatedTestNotificationDelaySeconds, id,
                           message, daysCountToReTriggerNotifications);
}

void GameLocalNotificationManager::GetAllScheduleNotifications() {
    std::vector<Notif> dropped;
    // Runs every step and discards the outcome. It also empties the shared list when the shop is
    // unlocked, so a test notification still waiting there is lost.
    OnAppClose(dropped);
}

REGISTER_TYPE(LocalNotificationId) {
    using E = LocalNotificationId;
    // Default has no case of its own in ScheduleTestNotification, so it sends the typed test
    // message under the test id.
    type.FullName("Game.LocalNotificationId")
        .Value("Default", E::Default)
        .Value("Tournament", E::Tournament)
        .Value("Ticket", E::Ticket)
        .Value("Free", E::Free)
        .Value("EventNotPlayed", E::EventNotPlayed)
        .Value("EventAlreadyPlayed", E::EventAlreadyPlayed)
        .Value("EventTimer", E::EventTimer)
        .Value("CommunityEventTimer", E::CommunityEventTimer)
        .Value("WeeklyTheme", E::WeeklyTheme);
}

REGISTER_TYPE(GameLocalNotificationManager, AMonoManager) {
    using M = GameLocalNotificationManager;
    // The service pointer and the gathered list are not among the fields, as both are filled while
    // the game runs.
    type.FullName("Game.GameLocalNotificationManager")
        .Field("timeToTriggerNextNotification", &M::timeToTriggerNextNotification)
        .Field("daysCountToReTriggerNotifications", &M::daysCountToReTriggerNotifications)
        .Field("shopUnlock", &M::shopUnlock)
        .Field("onTrainingStart", &M::onTrainingStart)
        .Field("ticketUnlockCondition", &M::ticketUnlockCondition)
        .Field("androidSmallIcon", &M::androidSmallIcon, engine::Optional)
        .Field("androidLargeIcon", &M::androidLargeIcon, engine::Optional)
        .Field("skipNotifOnEditor", &M::skipNotifOnEditor, engine::Optional)
        .Field("testNotificationDelaySeconds", &M::testNotificationDelaySeconds, engine::Optional)
        .Field("localNotificationId", &M::localNotificationId, engine::Optional);
}

}  // namespace game
