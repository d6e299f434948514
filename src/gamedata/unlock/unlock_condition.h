#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "gamedata/unlock/condition_currency.h"
#include "ui/flow/components/ui_condition.h"

namespace game {
class Equipment;
}  // namespace game

namespace game::uiflow {
class UIConfig;
class UILayer;
}  // namespace game::uiflow

namespace game::gamedata {

class UnlockConditionManager;

/// What an unlock condition tests; stored as its number.
enum class ConditionType : int32_t {
    CurrencyValueReached = 0,
    GadgetOwned = 1,
    EventFinished = 2,
    UserInventory = 3,
    PlayerPowerAbove = 4,
    EventInProgress = 5,
    ShopOfferAvailable = 6,
    TrainingInProgress = 7,
    PopUpOpen = 8,
    PageOpen = 9,
    CurrencyValueEquals = 10,
    TrainingCanCollect = 11,
    GadgetEquipped = 12,
    GadgetSelected = 13,
    TrainingCanStart = 14,
    ShopOfferBought = 15,
    CurrencyValueAboveEqual = 16,
    CurrencyValueStrictlyBelow = 17,
    TutorialStepDone = 18,
    EventLevelEquals = 19,
    HasOnlineTime = 20,
    HofItemAlreadyReveal = 21,
    FeatureUnlockValueReached = 22,
    AnyPagesOpen = 23,
    TutorialTrainingBag = 24,
    RaceAlreadyPlayed = 25,
    NeverUpgradedAnyGadget = 26,
    GadgetUpgradable = 27,
    AnyUiOpenOnLayer = 28,
    PlayerPowerEqual = 29,
    AlreadyChangeName = 30,
    IsOldPlayer = 31,
    IsFrameFocused = 32,
};

/// An authored condition under which a feature of the game is unlocked: a currency's value, a
/// gadget owned, an item in the inventory, the online clock... Each feature names the asset it
/// asks. Conditions that read a manager are asked once the unlock-condition manager started.
class UnlockCondition : public uiflow::UICondition {
public:
    /// The condition's answer, inverted when the asset says so.
    bool IsUnlocked() override;
    /// The raw answer inverted by `reverse`; the asset's own flag plays no part.
    bool IsUnlocked(bool reverse);
    /// The raw test of the type.
    bool GetIsUnlocked();
    /// Writes the answer to the log.
    void DEBUGIsUnlocked();

    ConditionType Type() const { return conditionType; }
    int32_t Value() const { return value; }
    void SetUnlockConditionManager(UnlockConditionManager* manager) {
        UnlockConditionManager = manager;
    }

    // Which fields the inspector shows for the type.
    bool ShouldDisplayCurrency() const;
    bool ShouldDisplayValue() const;
    bool ShouldDisplayEquipment() const;
    bool ShouldDisplayEventData() const { return conditionType == ConditionType::EventFinished; }
    bool ShouldDisplayResourceId() const { return conditionType == ConditionType::UserInventory; }
    bool ShouldDisplayEventId() const;
    bool ShouldDisplayTutorialStepName() const {
        return conditionType == ConditionType::TutorialStepDone;
    }
    bool ShouldDisplaySpecialOfferId() const;
    bool ShouldDisplayUIName() const;
    bool ShouldDisplayUIConfigs() const { return conditionType == ConditionType::AnyPagesOpen; }
    bool ShouldDisplayFeatureUnlock() const {
        return conditionType == ConditionType::FeatureUnlockValueReached;
    }
    bool ShouldDisplayRaceId() const { return conditionType == ConditionType::RaceAlreadyPlayed; }
    bool ShouldDisplayUILayer() const { return conditionType == ConditionType::AnyUiOpenOnLayer; }

    ConditionType conditionType = ConditionType::CurrencyValueReached;
    engine::Ref<ConditionCurrency> currency;
    int32_t value = 0;
    std::string featureUnlock;
    std::string equipmentId;
    std::string resourceId;
    /// The event asset whose completion `EventFinished` reads; the events feature knows its
    /// type.
    engine::Ref<engine::Object> eventData;
    std::string eventId;
    std::string tutorialSectionId;
    std::string tutorialStepId;
    std::string specialOfferId;
    /// The screen that `PopUpOpen` and `PageOpen` find open.
    engine::Ref<uiflow::UIConfig> uiConfig;
    /// The screens of which `AnyPagesOpen` finds one open or loaded.
    std::vector<engine::Ref<uiflow::UIConfig>> uiConfigs;
    /// The layer on which `AnyUiOpenOnLayer` finds a screen shown.
    engine::Ref<uiflow::UILayer> uiLayer;
    std::string raceId;
    bool reverseCondition = false;

private:
    REFLECT(UnlockCondition);

    game::gamedata::UnlockConditionManager* UnlockConditionManager = nullptr;
};

/// Where the test of each condition type is found. The feature a type reads registers the test
/// beside itself, in its own source:
///
///     QUORVANE_UNLOCK_CONDITION(ConditionType::TrainingInProgress, &TestTrainingInProgress);
///
/// Tests register while the program starts; a type that no feature has registered is locked. A
/// type registered twice stops the program with an error naming it.
class UnlockConditionTests {
public:
    using Test = bool (*)(const UnlockCondition& condition);

    static void Register(ConditionType type, Test test);
    /// The test of a type; null when none is registered.
    static Test Find(ConditionType type);
};

#define QUORVANE_UNLOCK_CONDITION_JOIN2(a, b) a##b
#define QUORVANE_UNLOCK_CONDITION_JOIN(a, b) QUORVANE_UNLOCK_CONDITION_JOIN2(a, b)
/// Registers `test` as the test of the condition type `type`.
#define QUORVANE_UNLOCK_CONDITION(type, test)                                             \
    [[maybe_unused]] static const bool QUORVANE_UNLOCK_CONDITION_JOIN(qvUnlockCondition_, \
                                                                      __LINE__) =         \
        (::game::gamedata::UnlockConditionTests::Register(type, test), true)

/// Hands every unlock condition of the game the managers it reads, when the main scene starts.
class UnlockConditionManager : public AMonoManager {
public:
    std::vector<engine::Ref<UnlockCondition>> unlockConditions;

protected:
    void OnStart() override;

private:
    REFLECT(UnlockConditionManager);
};

}  // namespace game::gamedata
