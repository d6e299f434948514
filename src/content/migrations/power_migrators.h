#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "content/migrations/user_data_migrator.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "race/opponents/ai_list_element.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class Currency;
class InventoryManager;

/// One point of an old power curve: from these trophies on, this power.
struct OldPowerPoint {
    int32_t key = 0;
    float value = 0;
};

/// The power curve of the old versions, read as the opponents' ladder reads its table.
struct OldPowerComputer {
    std::vector<OldPowerPoint> oldPowerCurve;

    /// The old curve as a ladder: one row per point, every other field zero.
    class AiListElementContainer : public IAiDataGenerator {
    public:
        explicit AiListElementContainer(const std::vector<OldPowerPoint>& curve);
        const std::vector<AiListElement>& AiListElements() const override { return _rows; }

    private:
        std::vector<AiListElement> _rows;
    };

    /// The old curve's power at `trophies`; true always. An empty curve is an error that names
    /// it.
    bool TryComputeOldPower(int32_t trophies, float& oldPower) const;
};

/// The arithmetic that turns a gap of power into training levels of the four terrains.
class PowerPatcher {
public:
    static constexpr int32_t MAX_STATS = 4;

    static void Patch4Stats(float previousTrophiesPower, float previousPower, float newPower,
                            std::array<int32_t, 4>& statsPower);
    /// Grants what the player lacks of the opponents' power at their trophies; true when it
    /// granted (zero levels at an equal power count).
    static bool Patch(int32_t lowerThreshold, int32_t upperThreshold, const Currency* trophiesCurrency,
                      InventoryManager& inventoryManager);
    /// Four terrain trainings of `levels` each, in one grant with no reward display.
    static void GrantLevels(int32_t levels, InventoryManager& inventoryManager);
};

/// Lifts players of 2000 trophies or more to the opponents' power at their trophies, and
/// completes the events left far behind.
class PowerPatch2_0 : public AUserDataMigrator {
public:
    std::string version() const override { return "2.0.0"; }
    bool DoMigration() override;

    int32_t lowerThreshold = 2000;
    int32_t upperThreshold = -1;
    int32_t eventTrophiesThreshold = 5000;
    int32_t maxEventTrophiesThreshold = 90000;
    engine::Ref<Currency> _trophies;
    std::vector<std::string> forceAllowedEvents{"mechaprogression", "sportprogression",
                                                "magicalprogression"};

private:
    REFLECT(PowerPatch2_0);
};

/// Moves the power of the gear-era save onto the four terrain stats, keeping the player's lead
/// over the power their trophies deserved. A step of the 5.2.0 sequence.
class MigrationGearsPower5_2_0 : public AUserDataSubMigrator {
public:
    bool DoMigration() override;

    engine::Ref<Currency> trophies;
    OldPowerComputer oldPowerComputer;

private:
    REFLECT(MigrationGearsPower5_2_0);
};

/// The 7.0.0 rebalance: a player at the end of the road is lifted to the opponents' power at
/// their trophies and gets a legendary chest from its popup; the cached master weekly levels
/// are moved to the new end of the road.
class Migrator7_0_0 : public AUserDataMigrator {
public:
    static constexpr int32_t MASTER_TO_TROPHIES = 50000;
    static constexpr const char* MASTER_FEATURE_UNLOCK = "islandCups";

    std::string version() const override { return "7.0.0"; }
    bool AutoMigration() const override { return false; }
    uiflow::Payload PopupPayload() const override;
    bool DoMigration() override;
    /// Only after a rebalance that this start made and the player has not claimed.
    bool TryDisplayPopup() override;
    bool MigratePower();
    void MigrateCachedMasterTrophyRoadLevels();

    void FakeMigration();
    void LogPowerValues();
    void ForcePopupShowPowerBalance();
    void ForcePopupHidePowerBalance();

    engine::Ref<Currency> trophies;
    int32_t underPower = 0;
    bool ShowPowerRebalance = false;
    int32_t FromPower = 0;
    int32_t UpdatedPower = 0;

private:
    REFLECT(Migrator7_0_0);

    void OpenPopup();
    bool _powerRebalancedThisStart = false;
};

/// The 7.0.0 popup: the power before and after the rebalance, and the chest it gives.
class Migrator7_0_0Popup : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* REWARD_ID = "chest_legendarychest";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::EndlessCycleRulesPopup; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}
    void Claim();

    engine::Ref<engine::ui::Text> oldPower;
    engine::Ref<engine::ui::Text> newPower;
    engine::Ref<engine::SceneObject> powerSubDescription;
    engine::Ref<engine::ui::Button> claimedButton;
    engine::Ref<Migrator7_0_0> migrator;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(Migrator7_0_0Popup);

    void OnTrophyCupInfoClosed(const uiflow::Payload& payload);
    bool _claimed = false;
};

}  // namespace game
