#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/reflect.h"
#include "liveevents/core/live_event.h"
#include "social/package/notification_module.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::liveevents {

/// What the squad's teasing page is opened with: the event it announces.
struct SocialEventTeasingOpenParam {
    std::shared_ptr<ALiveEvent> liveEvent;
};

/// Keeps every live event of the live-operations tables: it initialises those that are
/// available, resets those whose run changed, tells where the bar's live-event button leads,
/// turns the squad's server notifications into a badge and a bubble, and answers the home
/// page's popups (an event popup to reopen, a finished event's compensation, a new event). A
/// plain manager, made with the main scene; main thread only.
class LiveEventManager : public VIZORManager, public IDestroyableManager {
public:
    static constexpr const char* LOG_EMITTER = "LiveEventManager";
    static constexpr const char* OPEN_COUNT_TUTO_PREF_KEY = "squad_event_open_count_tuto";
    static constexpr const char* OPEN_COUNT_TUTO_LOCA_KEY = "SQUAD_TRAINING_SUBDESC_TITLE1";

    LiveEventManager() : VIZORManager("LiveEventManager") {}

    int32_t Priority() const override { return 0; }
    void DoDestroy() override;

    /// The manager of the running game; null outside it.
    static LiveEventManager* Instance();

    /// The events in table order: community events, then squad events. Empty before start.
    const engine::OrderedMap<std::string, std::shared_ptr<ALiveEvent>>& LiveEvents() const {
        return _events;
    }
    /// Uses these events in place of the tables' (tools and tests).
    void SetLiveEvents(engine::OrderedMap<std::string, std::shared_ptr<ALiveEvent>> events) {
        _events = std::move(events);
        _usesTableEvents = false;
    }

    void InitEvents();
    void TryResetEvents();
    bool IsAnyLiveEventAvailable() const;
    std::vector<std::string> GetAvailableEventIds() const;
    bool TryGetLiveEventById(const std::string& id, std::shared_ptr<ALiveEvent>& event) const;
    /// The first available event of kind T, in table order.
    template <class T>
    bool TryGetAvailableEvent(std::shared_ptr<T>& event) const {
        for (const auto& [id, candidate] : _events) {
            auto typed = std::dynamic_pointer_cast<T>(candidate);
            if (typed && typed->IsAvailable()) {
                event = std::move(typed);
                return true;
            }
        }
        event = nullptr;
        return false;
    }

    /// The term of the bar button's bubble, if it shows one.
    bool TryGetBubbleText(std::string& term) const;
    /// Leads to the running squad event's page, else the next one's teasing, else the last one's
    /// end page, else `defaultPage`. Community events are left to their home widget.
    void OnNavBarButtonClicked(uiflow::UIIds defaultPage);
    /// Opens the new-event popup of the first event to announce, in table order. An event
    /// still due for its reset waits for it; one whose popup cannot be found is logged and
    /// passed over.
    bool TryOpenNewEventPopup();
    bool TryReopenLiveEvent();
    /// The first finished event with a compensation to hand out, marked as offered for this run
    /// of the game; its popup saves the claim as it grants.
    bool TryGetCompensation(std::shared_ptr<ALiveEvent>& event);
    void OnNotificationReceived(
        const std::shared_ptr<pellwick::social::SocialNotification>& notification);

    /// Events whose popup opens again once the reward page has closed.
    std::vector<std::shared_ptr<ALiveEvent>> PopupsToReopen;

protected:
    void OnStart() override;

private:
    REFLECT(LiveEventManager);

    void OnScreenOpen(uiflow::UIConfig& config, const uiflow::Payload& payload,
                      const uiflow::AnalyticsParams& analytics,
                      uiflow::UIConfig::CloseStrategy strategy);
    void LoadEventsFromTables();
    static void Open(uiflow::UIConfig& config, const std::shared_ptr<ALiveEvent>& event);

    std::deque<int32_t> _bubbleQueue;
    engine::OrderedMap<std::string, std::shared_ptr<ALiveEvent>> _events;
    engine::OrderedMap<int32_t, std::string> _bubbleTerms;
    bool _usesTableEvents = true;
};

}  // namespace game::liveevents
