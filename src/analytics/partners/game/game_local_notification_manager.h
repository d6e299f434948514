#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/time/date_time.h"

namespace pellwick::notifications {
class LocalNotificationsService;
struct Notif;
}  // namespace pellwick::notifications
namespace game::gamedata {
class UnlockCondition;
struct SerializedTournamentNotification;
struct TextPriority;
}  // namespace game::gamedata
namespace game::training {
class TrainingEvent;
class TrainingSlot;
}  // namespace game::training

namespace game {

/// The ids the game's notifications carry as their callback data; several entries share one,
/// and the remote overrides address them by it.
struct LocalNotificationIds {
    static constexpr const char* TEST = "test";
    static constexpr const char* TOURNAMENT = "tournament";
    static constexpr const char* TICKETS = "tickets";
    static constexpr const char* FREE = "free";
    static constexpr const char* COMMUNITY_EVENTS_TIMERS = "community event timers";
    static constexpr const char* EVENTS_TIMERS = "event timers";
    static constexpr const char* EVENTS = "event";
    static constexpr const char* WEEKLY_THEME = "weekly_theme";
    static constexpr const char* TRAINING = "training";
    static constexpr const char* DAILY_GIFT_TIMERS = "daily gift timers";
};

/// The kind of a developer test notification.
enum class LocalNotificationId : int32_t {
    Default = 0,
    Tournament = 1,
    Ticket = 2,
    Free = 3,
    EventNotPlayed = 4,
    EventAlreadyPlayed = 5,
    EventTimer = 6,
    CommunityEventTimer = 7,
    WeeklyTheme = 8,
};

/// A notification waiting to be put in order with the others of its pass.
struct LocalNotification {
    int32_t StartSeconds = 0;
    std::string Id;
    std::string Msg;
};

/// What the rotating-events step reads of one game event waiting in its slot.
struct RotatingEventNotice {
    /// Its loop timer's length; 0 for an event on another timer.
    int32_t loopHours = 0;
    std::vector<gamedata::TextPriority> texts;
};

/// What the community-events step reads of one live event.
struct LiveEventNotice {
    bool available = false;
    /// Its timer's window, Unix seconds.
    int64_t startDate = 0;
    int64_t endDate = 0;
    /// Its notification's texts, in table order.
    std::vector<gamedata::TextPriority> texts;
};

/// What the tournament step reads of the player's first tournament.
struct TournamentNotice {
    std::string tournamentId;
    bool hasLeaderboard = false;
    int32_t currentStep = 0;
    /// The player's rank on the leaderboard, and the players of the player's division.
    int32_t rank = 0;
    int32_t totalPlayers = 0;
    /// The start of the current weekly tournament, Unix seconds, and a step's length.
    int64_t startTime = 0;
    int64_t stepDuration = 0;
};

/// Decides what the game leaves behind as local notifications when the player puts it away:
/// the training under way, the shop's free reward, the weekly theme and full tickets. It is the
/// game's one scheduler of the local notifications service, and asks for the notification
/// permission when a long training starts. A manager of the main scene.
class GameLocalNotificationManager : public AMonoManager {
public:
    static constexpr const char* LOG_EMITTER = "GameLocalNotificationManager";
    static constexpr const char* LOCA_FREE = "NOTIF_FREE_RWD";
    static constexpr const char* LOCA_TICKETS = "NOTIF_TICKETS";
    static constexpr const char* LOCA_WEEKLY_THEME = "WEEKLY_THEME_NOTIFICATION";
    static constexpr const char* LOCA_TRAINING_START = "NOTIF_TRAINING_START";
    static constexpr const char* LOCA_TRAINING_OVER = "NOTIF_TRAINING_OVER_";
    static constexpr int32_t MINIMUM_DELAY_TIME = 300;

    /// The scheduler: appends the game's entries to the service's list.
    void OnAppClose(std::vector<pellwick::notifications::Notif>& notifs);
    void OnTrainingStart(training::TrainingSlot& slot);

    // The rules of the single steps, on plain values.
    /// Seconds until the free reward's hour (`hour` after local midnight): today when that hour
    /// is still ahead and a free item waits now, else tomorrow; nothing when the hour is ahead
    /// today and nothing is free.
    static std::optional<int32_t> FreeRewardDelay(engine::DateTime localNow, int32_t hour,
                                                  bool freeItemNow);
    /// Seconds from `now` to the next Monday's 00:00, 09:00 and 18:00.
    static std::array<int32_t, 3> WeeklyThemeDelays(engine::DateTime now);
    /// Seconds until the tickets are full, at least the minimum; nothing once they are full.
    static std::optional<int32_t> TicketsDelay(int64_t secondsLeft);
    /// The live events' notification texts still ahead of `now`, each repeated on the next
    /// `days` days. An event that is not available, or whose time is over, adds nothing, and
    /// the later ones are still looked at.
    static void AddCommunityEventTimers(std::vector<LocalNotification>& into,
                                        const std::vector<LiveEventNotice>& events, int64_t now,
                                        int32_t days);
    /// One entry for each current event's running daily-gift timer (its seconds left); an
    /// event without one is skipped and the later ones still looked at.
    static void AddDailyGiftTimers(std::vector<LocalNotification>& into,
                                   const std::vector<std::optional<int64_t>>& giftSecondsLeft,
                                   const std::string& message);
    /// The tournament's notification rows from the current step on, for a player ranked within
    /// each row's share of the division; logs and adds nothing when the tournament has no
    /// leaderboard.
    static void AddTournamentNotifications(
        std::vector<LocalNotification>& into, const TournamentNotice& tournament,
        const std::vector<gamedata::SerializedTournamentNotification>& rows, int64_t now,
        int32_t days);
    /// The texts of the events a slot will show on the days ahead: first those never played,
    /// one after the other, then the others in turn from the day of the year on. An event's
    /// texts are due their hours after its day (from tomorrow on, each loop event moving the
    /// next one by its whole days) plus ten hours, counted from now.
    static void AddRotatingEventsAhead(std::vector<LocalNotification>& into,
                                       const std::vector<RotatingEventNotice>& neverPlayed,
                                       const std::vector<RotatingEventNotice>& others,
                                       int32_t dayOfYear, int32_t days);
    /// The entry for `delay`, repeated on each of the next `days` days.
    static void AddLowPrioNotification(std::vector<LocalNotification>& into, int32_t delay,
                                       const std::string& id, const std::string& message,
                                       int32_t days);

    // Developer operations; nothing in the game calls them.
    void ScheduleATestNotification() {
        validatedTestNotificationDelaySeconds = testNotificationDelaySeconds;
    }
    void ScheduleTestNotification();
    void GetAllScheduleNotifications();

protected:
    void OnStart() override;
    void OnDestroyed() override;

private:
    REFLECT(GameLocalNotificationManager);

    void AddTraining(std::vector<pellwick::notifications::Notif>& notifs);
    void AddFreeRewards();
    void AddWeeklyTheme();
    /// The live events' notification texts still ahead.
    void AddLiveEvents();
    /// The first tournament's notification rows for the player's rank in it.
    void AddTournament();
    void AddTickets();
    /// Each current event's next daily gift.
    void AddDailyGifts();
    /// The notification texts of the events on cyclic timers, still ahead.
    void AddCyclicEvents();
    /// The texts of the running rotating events, then of those their slots show next.
    void AddRotatingEvents();
    /// A text of a random current event with notifications, among those never played or the
    /// others; empty when there is none.
    static std::string RandomEventText(bool neverPlayed);
    void AppendLowPrio(std::vector<pellwick::notifications::Notif>& notifs);
    pellwick::notifications::Notif MakeNotif(int32_t delay, const std::string& id,
                                             const std::string& message) const;
    static std::string Translate(const std::string& term);
    void Unregister();

    int32_t timeToTriggerNextNotification = 18;
    int32_t daysCountToReTriggerNotifications = 1;
    engine::Ref<gamedata::UnlockCondition> shopUnlock;
    engine::Ref<training::TrainingEvent> onTrainingStart;
    engine::Ref<gamedata::UnlockCondition> ticketUnlockCondition;
    std::string androidSmallIcon;
    std::string androidLargeIcon;
    bool skipNotifOnEditor = true;
    int32_t testNotificationDelaySeconds = 30;
    LocalNotificationId localNotificationId = LocalNotificationId::Default;

    std::vector<LocalNotification> _lowPrioNotifications;
    engine::Ref<pellwick::notifications::LocalNotificationsService> _service;
    std::string testNotificationMessage = "This is a test notification: BOOP";
    std::string testNotificationId;
    int32_t validatedTestNotificationDelaySeconds = 0;
};

}  // namespace game
