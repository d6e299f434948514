#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/async/routine.h"
#include "engine/object/callback.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "gamedata/tables/xp_tables.h"
#include "inventory/inventory_events.h"
#include "inventory/xp_events.h"
#include "ui/flow/payload.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::events {
class EventBusScriptable;
}
namespace game::uiflow {
class UIConfig;
}

namespace game {

class FillXp;
class InventoryManager;
class XpNotification;

/// One contribution to the computed XP: the id that gave points and how many.
struct XpLogEntry {
    std::string name;
    int32_t xpPoints = 0;
};

/// The player's XP, which is the worth of the collection: unlocked gadgets and their upgrade
/// levels, owned skins and emojis, each valued by the XP_POINTS table. The manager recomputes it
/// after every grant, mirrors it into the inventory as "currency_xp", and keeps the acknowledged
/// XP ("previous_currency_xp"), the part the player has been shown. The gap between the two
/// drives the fill-XP panel and the automatic opening of the XP road, from which the level
/// rewards are collected. Main thread only.
class XpManager : public AMonoManager {
public:
    static constexpr int32_t MINIMUM_TROPHIES = 300;
    static constexpr const char* XP_RESOURCE_ID = "currency_xp";
    static constexpr const char* XP_PREVIOUS_RESOURCE_ID = "previous_currency_xp";
    static constexpr const char* CHEAT_OFFSET_XP = "cheat_offset_xp";
    static constexpr const char* EQUIPMENT_UPGRADE = "equipment_upgrades_";
    static constexpr float DELAY_FOR_SAFE_XPROAD_LAUNCH = 0.15f;

    /// The started manager of the main scene, or null.
    static XpManager* Instance();

    // The XP of the collection.
    /// Computes the XP and refills `XpLog`; writes nothing.
    int32_t CalculateCurrentXp();
    /// Sets `CurrentXp` (and "currency_xp") to the computed XP, then tells `OnXpUpdated`.
    void CalculateXpFromInventory();
    void ProcessXp() { CalculateXpFromInventory(); }
    /// The XP points of one owned item; 0 when it is not owned, unless `ignoreIsOwned`.
    int32_t GetXpPointsForResource(const std::string& resourceId, bool ignoreIsOwned);
    /// The item's XP points, owned or not; 0 when the table has none.
    int32_t GetPoints(const std::string& rewardId) const;
    /// The points of one upgrade level of a rarity; 0 when the table has none.
    int32_t GetPoints(const std::string& rarity, int32_t upgradeLevel) const;
    int32_t CurrentXp() const { return currentXp; }
    int32_t CheatOffsetXp() const;
    const std::vector<XpLogEntry>& GetXpLog() const { return XpLog; }
    /// Hears the XP each time it has been worked out.
    engine::Signal<int32_t>& OnXpUpdated() { return _onXpUpdated; }

    // Levels.
    const std::vector<gamedata::SerializedXpLevelsItem>& Levels() const;
    bool TryGetMaxXpLevel(int32_t xp, gamedata::SerializedXpLevelsItem& level) const;
    bool TryGetMinXpLevel(int32_t xp, gamedata::SerializedXpLevelsItem& level) const;
    /// The first level above `xp`, or the last index when there is none.
    int32_t GetXpLevelIndexFromXp(int32_t xp) const;
    int32_t PreviousXpLevelIndex() const { return GetXpLevelIndexFromXp(PreviousXpAmount); }
    /// The place of that very row among the levels, -1 when absent.
    int32_t GetLevelIndex(const gamedata::SerializedXpLevelsItem& level) const;
    std::optional<gamedata::SerializedXpLevelsItem> GetLevelFromIndex(int32_t index) const;
    bool HasLeveledUp() const;
    bool HasLevelUpXp() const { return LevelUpXp > 0; }
    int32_t GetLevelUpXp() const { return LevelUpXp; }
    bool IsLevelUpFlow() const { return LevelUpFlow; }

    // The acknowledged XP.
    int32_t PreviousXp() const { return PreviousXpAmount; }
    bool HasReceivedXp() const { return _hasReceivedXp; }
    void InitLastReceivedXp();
    void SetLastReceivedXp(int32_t amount);
    void ResetLastReceivedXp();
    void ResetLevelUpXp();
    /// A developer adjustment of the XP.
    void AddCheatOffsetXp(int32_t offset);

    // Announcing new XP.
    /// Announces new XP when it is due and the player has reached 300 trophies; true when it
    /// did.
    bool AddFillXpNotification();
    bool HasEnoughTrophiesForFillXp() const;
    /// Ends the notification that opened the panel before and keeps `notification` in its
    /// place; opens the fill-XP panel when new XP is waiting and no XP road launch is pending,
    /// and ends `notification` at once otherwise.
    void OpenFillXp(std::shared_ptr<XpNotification> notification);
    /// Ends the kept notification, if any, and forgets it; true when there was one.
    bool TryEndNotification();
    const std::shared_ptr<XpNotification>& CurrentNotification() const { return _xpNotification; }
    /// The fill-XP panel closed after showing `addAmount` of new XP.
    void OnCloseFillXp(int32_t addAmount);
    bool IsLaunchingXpRoad() const { return launchXpRoadPageRoutine.IsRunning(); }
    bool HasExcludedPageOpened() const;

    // Collecting level rewards, from the XP road.
    void LevelUpStart(const gamedata::SerializedXpLevelsItem& level);
    void LevelUpEnd(const gamedata::SerializedXpLevelsItem& level);
    /// The level collected last and not yet ended: its reward page covered the road.
    const std::optional<gamedata::SerializedXpLevelsItem>& LevelAwaitingEnd() const {
        return _levelAwaitingEnd;
    }
    bool HasReceivedLevelReward(const gamedata::SerializedXpLevelsItem& level) const;
    void OnOpenXpRoad();
    void OnCloseXpRoad();

    void LevelUpAnalytics(const gamedata::SerializedXpLevelsItem& level);
    void SendStartAnalytics(const std::optional<gamedata::SerializedXpLevelsItem>& level);
    void SendEndAnalytics(const std::optional<gamedata::SerializedXpLevelsItem>& level);

    /// Grants the kept rewards (gadget, skin, emoji, coach icon) of passed levels that the
    /// player does not hold; once per game start. True when something was granted.
    bool TryPatchForMissingRewards();

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    REFLECT(XpManager);

    void OnAfterInventoryAdd(AfterInventoryAddEvent event);
    void OnAnnounceNewXp(AnnounceNewXpEvent event);
    void OnMainPageOpen(const uiflow::Payload& payload);
    void OnScreenLoading(uiflow::UIConfig& config);
    void StartLaunch();
    engine::Routine LaunchLevelUpXpRoad();
    bool IsScreenBusy() const;
    /// True when the reward is one the player keeps and already owns.
    bool OwnsKeptReward(const std::string& rewardId);
    void AddPoints(const std::string& id, int32_t points, int32_t& total);
    InventoryManager* Inventory() const;
    const gamedata::XpConfig* Config() const;

    engine::Ref<uiflow::UIConfig> xpRoadPopup;
    engine::Ref<FillXp> fillXp;
    std::vector<engine::Ref<uiflow::UIConfig>> excludedPageForXpRoad;
    engine::Ref<InventoryManager> _inventoryManager;
    engine::Ref<events::EventBusScriptable> _eventBus;

    int32_t currentXp = 0;
    std::vector<XpLogEntry> XpLog;
    std::vector<gamedata::SerializedXpLevelsItem> _receivedRewardDuringSession;
    bool _hasReceivedXp = false;
    int32_t PreviousXpAmount = 0;
    bool _shouldOpenFillXp = true;
    bool LevelUpFlow = false;
    int32_t LevelUpXp = 0;
    /// The in-game notification that opened the panel, or none.
    std::shared_ptr<XpNotification> _xpNotification;
    std::optional<uiflow::ConfigOpenDescriptor> _lastClosedConfigXpRoad;
    /// Another page started opening over the open XP road (the bottom bar): that page replaces
    /// the road, and the page the road came from stays closed.
    bool _pageOpeningOverXpRoad = false;
    std::optional<uiflow::ConfigOpenDescriptor> _pageUnderXpRoad;
    /// The level whose reward the XP road granted last and whose end is still to be told.
    std::optional<gamedata::SerializedXpLevelsItem> _levelAwaitingEnd;
    engine::Routine launchXpRoadPageRoutine;
    engine::Signal<int32_t> _onXpUpdated;
    bool _triggeredPatch = false;
    bool _listening = false;
};

}  // namespace game
