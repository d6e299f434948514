#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/object/ref.h"
#include "gamedata/tables/event_tables.h"

namespace game::events {

class AGameEvent;
class RollingTimer;

/// The flags of an event's saved state; several hold at once.
enum class GameEventState : int32_t {
    Available = 1,
    Started = 2,
    Seen = 4,
    Completed = 8,
    CompletedThisSession = 16,
    Expired = 32,
    WasLost = 64,
};
constexpr int32_t operator|(GameEventState a, GameEventState b) { return int32_t(a) | int32_t(b); }

/// How an event's popup and its home widget show.
enum class DisplayTypeGameEvent : int32_t { None = 0, Classic = 1, Special = 2 };
/// "Classic" and "Special"; "None", and any other text (which the balancing check refuses), is
/// `None`.
DisplayTypeGameEvent DisplayTypeFromName(const std::string& name);

/// The saved state of one event: flags kept as a player inventory quantity under
/// "game.event_state_" + id, which survive restarts. Reading availability and expiry refreshes
/// their flags. Main thread only.
class GameEventStateHandler {
public:
    static constexpr const char* KEY_GAME_EVENT_STATE = "game.event_state_{0}";

    explicit GameEventStateHandler(AGameEvent& gameEvent);

    AGameEvent& GameEvent() const { return *_gameEvent; }
    const std::string& GameEventStateFullKey() const { return _key; }

    int32_t State() const;
    void SetState(int32_t state);
    void AddState(int32_t flags) { SetState(State() | flags); }
    void AddState(GameEventState flag) { AddState(int32_t(flag)); }
    void RemoveState(int32_t flags) { SetState(State() & ~flags); }
    void RemoveState(GameEventState flag) { RemoveState(int32_t(flag)); }
    void Reset() { SetState(0); }
    bool Has(GameEventState flag) const { return (State() & int32_t(flag)) != 0; }

    bool Seen() const { return Has(GameEventState::Seen); }
    bool IsStarted() const { return Has(GameEventState::Started); }
    bool IsCompleted() const { return Has(GameEventState::Completed); }
    bool HasBeenCompletedThisSession() const { return Has(GameEventState::CompletedThisSession); }
    bool WasLost() const { return Has(GameEventState::WasLost); }
    bool IsNewEvent() { return !Seen() && IsAvailable(); }
    /// Without respawn delays, whether the requirements hold; with them, whether the respawn
    /// time has passed on the device clock and the requirements hold.
    bool IsAvailable();
    bool IsInProgress();
    /// Whether the event's loop timer has finished.
    bool HasExpired();

private:
    AGameEvent* _gameEvent;
    std::string _key;
};

/// What the screens show of an event, and the saved markers of what the player has seen of it:
/// popup, banner and reveal, as inventory quantities keyed by prefix and event id.
class GameEventDisplayInfo {
public:
    static constexpr const char* KEY_PREFIX_EVENT_POPUP_DISPLAYED = "game.event.pop_up_displayed.";
    static constexpr const char* KEY_PREFIX_EVENT_BANNER_DISPLAYED = "game.event.banner_displayed.";
    static constexpr const char* KEY_PREFIX_HAS_BEEN_REVEALED = "game.event_has_been_revealed_";
    static constexpr const char* KEY_PREFIX_EVENT_NB_APPEARANCES = "game.event.nb_appearances.";

    struct GameEventDisplayInfoParameters {
        DisplayTypeGameEvent popupDisplayType = DisplayTypeGameEvent::None;
        DisplayTypeGameEvent widgetDisplayType = DisplayTypeGameEvent::None;
        std::string eventNameKey;
        std::string eventDescKey;
        bool displayTimerInPreview = false;
        std::string themeId;
        bool displayWidget = false;
        std::vector<gamedata::SerializedGameEventPopupContainer> popupContainers;
        std::string rulesId;
        std::string eventId;
        std::string specialBannerId;
        std::string addressableLogo;
    };
    struct LiveEventDisplayInfoParameters {
        std::string eventId;
        std::string eventNameKey;
        std::string eventDescKey;
        DisplayTypeGameEvent popupDisplayType = DisplayTypeGameEvent::None;
        DisplayTypeGameEvent widgetDisplayType = DisplayTypeGameEvent::None;
        std::string uiElementId;
        std::vector<gamedata::SerializedGameEventPopupContainer> popupContainers;
        std::string themeId;
        std::string popupRulesId;
    };

    explicit GameEventDisplayInfo(const GameEventDisplayInfoParameters& parameters);
    explicit GameEventDisplayInfo(const LiveEventDisplayInfoParameters& parameters);
    virtual ~GameEventDisplayInfo() = default;

    /// The translations of the name and description terms, made on first read.
    const std::string& LocalizedEventName();
    const std::string& LocalizedDescription();

    bool HasPopupBeenDisplayed() const;
    void SetHasPopupBeenDisplayed(bool displayed);
    bool HasBannerBeenDisplayed() const;
    void SetHasBannerBeenDisplayed(bool displayed);
    bool HasBeenRevealed() const;
    void SetHasBeenRevealed(bool revealed);
    /// Clears the popup, banner and reveal markers.
    void ResetDisplayInfo();

    /// The address of the event's logo; empty for none.
    std::string AddressableLogo;
    DisplayTypeGameEvent PopupDisplayType;
    DisplayTypeGameEvent WidgetDisplayType;
    bool DisplayTimerInPreview = false;
    std::string ThemeId;
    bool DisplayWidget = false;
    std::string RulesId;
    std::string SpecialBannerId;

    std::string dataCacheEventPopupDisplayedKey;
    std::string dataCacheEventBannerDisplayedKey;
    std::string dataCacheHasBeenRevealedKey;
    std::string dataCacheNbAppearancesKey;

private:
    void SetKeys(const std::string& eventId);
    static bool Marker(const std::string& key);
    static void SetMarker(const std::string& key, bool value);

    std::string _eventNameTerm;
    std::string _eventDescTerm;
    std::optional<std::string> _eventNameKey;
    std::optional<std::string> _eventDescKey;
};

/// A text of a popup part: a title and a description term, with a theme.
class PopupContainerEntry {
public:
    PopupContainerEntry() = default;
    PopupContainerEntry(std::string theme, std::string title, std::string description)
        : _title(std::move(title)),
          _description(std::move(description)),
          _theme(std::move(theme)) {}

    const std::string& Theme() const { return _theme; }
    /// Empty for an empty term, else its translation, read at each call.
    std::string LocalizedTitle() const;
    std::string LocalizedDescription() const;

private:
    std::string _title;
    std::string _description;
    std::string _theme;
};

/// The display info of an event whose popup is made of popup containers: a header, a best
/// reward and rules.
class GameEventSpecialDisplayInfo : public GameEventDisplayInfo {
public:
    static constexpr const char* HEADER_KEY = "Header";
    static constexpr const char* BEST_REWARD_KEY = "Best Reward";
    static constexpr const char* RULE_KEY = "Rule";

    explicit GameEventSpecialDisplayInfo(const GameEventDisplayInfoParameters& parameters);
    explicit GameEventSpecialDisplayInfo(const LiveEventDisplayInfoParameters& parameters);

    std::string RulesPopupId;
    const PopupContainerEntry& PopupHeader() const { return _popupHeader; }
    const PopupContainerEntry& PopupBestReward() const { return _popupBestReward; }
    const std::vector<PopupContainerEntry>& PopupRules() const { return _popupRules; }

private:
    void FileContainers(const std::vector<gamedata::SerializedGameEventPopupContainer>& rows);

    PopupContainerEntry _popupHeader;
    PopupContainerEntry _popupBestReward;
    std::vector<PopupContainerEntry> _popupRules;
};

/// The display info of a live event, which names the screen it opens.
class LiveEventDisplayInfo : public GameEventSpecialDisplayInfo {
public:
    explicit LiveEventDisplayInfo(const LiveEventDisplayInfoParameters& parameters);
    const std::string& UIElementId() const { return _uiElementId; }

private:
    std::string _uiElementId;
};

/// An event's place in its slot and the days after which an ended event comes back; the
/// cyclic kinds read the delays as their cycle's offset and gap.
struct GameEventRotationInfo {
    int32_t SlotPriority = 0;
    int32_t MinDelay = 0;
    int32_t MaxDelay = 0;
};

/// Helpers that screens and the race setup apply to events.
class GameEventUtility {
public:
    /// Special: while available; classic: while available and not seen; then only while the
    /// timer runs and the popup has not been shown.
    static bool ShouldDisplayPopup(AGameEvent& gameEvent);
    /// The value of the first trophy requirement that asks for at least some trophies.
    static std::optional<int32_t> TryGetTrophiesUnlockValue(AGameEvent& gameEvent);
    /// A uniform draw among the other indexes, at most 50 tries; `current` below two levels.
    static int32_t GetRandomNextLevelIndex(AGameEvent& gameEvent, int32_t currentLevelIndex,
                                           int32_t max);
    /// The run of a group of sub-events: their cycle windows, else their online dates; 0 for a
    /// side that nothing sets.
    static std::pair<int64_t, int64_t> GetStartAndEndDateFromSubEvents(
        const std::vector<std::shared_ptr<AGameEvent>>& subEvents);
    /// Whether server now lies in that run (end excluded).
    static bool IsLiveEventRunning(const std::vector<std::shared_ptr<AGameEvent>>& subEvents);
    /// Puts another timer on the event, for the developer tools.
    static void SetDebugTimer(AGameEvent& gameEvent, engine::Owned<RollingTimer> timer);
};

}  // namespace game::events
