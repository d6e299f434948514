#include "gamedata/unlock/unlock_condition.h"

#include "collection/player_name_manager.h"
#include "content/migrations/versioning_tool.h"
#include "core/managers/game_manager.h"
#include "data/date/date_service.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/unicode.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "inventory/currencies/currency.h"
#include "progression/training/training_data.h"
#include "progression/training/training_manager.h"
#include "progression/training/training_slot.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "race/simulation/catalogue/gadget_data_generator.h"
#include "services/core/services_manager.h"
#include "shell/tutorial/tutorial_manager_anim.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::gamedata {

REGISTER_TYPE(ConditionType) {
    using C = ConditionType;
    type.Value("CurrencyValueReached", C::CurrencyValueReached)
        .Value("GadgetOwned", C::GadgetOwned);
    type.Value("EventFinished", C::EventFinished).Value("UserInventory", C::UserInventory);
    type.Value("PlayerPowerAbove", C::PlayerPowerAbove)
        .Value("EventInProgress", C::EventInProgress);
    type.Value("ShopOfferAvailable", C::ShopOfferAvailable)
        .Value("TrainingInProgress", C::TrainingInProgress);
    type.Value("PopUpOpen", C::PopUpOpen).Value("PageOpen", C::PageOpen);
    type.Value("CurrencyValueEquals", C::CurrencyValueEquals)
        .Value("TrainingCanCollect", C::TrainingCanCollect);
    type.Value("GadgetEquipped", C::GadgetEquipped).Value("GadgetSelected", C::GadgetSelected);
    type.Value("TrainingCanStart", C::TrainingCanStart)
        .Value("ShopOfferBought", C::ShopOfferBought);
    type.Value("CurrencyValueAboveEqual", C::CurrencyValueAboveEqual);
    type.Value("CurrencyValueStrictlyBelow", C::CurrencyValueStrictlyBelow);
    type.Value("TutorialStepDone", C::TutorialStepDone)
        .Value("EventLevelEquals", C::EventLevelEquals);
    type.Value("HasOnlineTime", C::HasOnlineTime)
        .Value("HofItemAlreadyReveal", C::HofItemAlreadyReveal);
    type.Value("FeatureUnlockValueReached", C::FeatureUnlockValueReached)
        .Value("AnyPagesOpen", C::AnyPagesOpen);
    type.Value("TutorialTrainingBag", C::TutorialTrainingBag)
        .Value("RaceAlreadyPlayed", C::RaceAlreadyPlayed);
    type.Value("NeverUpgradedAnyGadget", C::NeverUpgradedAnyGadget)
        .Value("GadgetUpgradable", C::GadgetUpgradable);
    type.Value("AnyUiOpenOnLayer", C::AnyUiOpenOnLayer)
        .Value("PlayerPowerEqual", C::PlayerPowerEqual);
    type.Value("AlreadyChangeName", C::AlreadyChangeName).Value("IsOldPlayer", C::IsOldPlayer);
    type.Value("IsFrameFocused", C::IsFrameFocused);
}

REGISTER_TYPE(UnlockCondition, engine::Object) {
    using U = UnlockCondition;
    type.Field("conditionType", &U::conditionType);
    type.Field("currency", &U::currency, engine::FieldFlags::Optional);
    type.Field("value", &U::value).Field("featureUnlock", &U::featureUnlock);
    type.Field("equipmentId", &U::equipmentId).Field("resourceId", &U::resourceId);
    type.Field("eventId", &U::eventId).Field("tutorialSectionId", &U::tutorialSectionId);
    type.Field("uiConfig", &U::uiConfig, engine::Optional);
    type.Field("uiConfigs", &U::uiConfigs);
    type.Field("uiLayer", &U::uiLayer, engine::Optional);
    type.Field("tutorialStepId", &U::tutorialStepId).Field("specialOfferId", &U::specialOfferId);
    type.Field("raceId", &U::raceId).Field("reverseCondition", &U::reverseCondition);
    type.Method("DEBUGIsUnlocked", &U::DEBUGIsUnlocked);
}

REGISTER_TYPE(UnlockConditionManager, AMonoManager) {
    type.Field("unlockConditions", &UnlockConditionManager::unlockConditions);
}

namespace {

bool IsGadgetType(ConditionType type) {
    return type == ConditionType::GadgetOwned || type == ConditionType::GadgetEquipped ||
           type == ConditionType::GadgetSelected || type == ConditionType::GadgetUpgradable;
}

template <class T>
T* Service() {
    return pellwick::services::ServicesManager::Instance().GetService<T>(true);
}

}  // namespace

bool UnlockCondition::HasPlayerEverUpgradeAnyGadget() {
    const auto gadgets = DataClassGenerator::GetDataGenerator<deterministic::GadgetDataGenerator>();
    if (!gadgets) return false;
    for (const auto& [id, gadget] : gadgets->GadgetsByStringId()) {
        if (gadget->IsAvailable() && gadget->ItemLevel() > gadget->StartingLevel()) return true;
    }
    return false;
}

namespace {

/// Whether the flow's screen of `config`'s id is open (or, with `orLoaded`, loaded).
bool ScreenInState(const engine::Ref<uiflow::UIConfig>& config, bool orLoaded) {
    if (!config) return false;
    uiflow::UIConfig* registered = nullptr;
    if (!uiflow::UIFlowManager::TryGetConfig(config->Id(), registered) || !registered)
        registered = config.Get();
    const auto state = registered->State();
    return state == uiflow::UIConfig::StateEnum::OPENED ||
           (orLoaded && state == uiflow::UIConfig::StateEnum::LOADED);
}

}  // namespace

bool UnlockCondition::IsUnlocked() { return GetIsUnlocked() != reverseCondition; }

bool UnlockCondition::IsUnlocked(bool reverse) { return GetIsUnlocked() != reverse; }

void UnlockCondition::DEBUGIsUnlocked() {
    engine::Log::Info(std::string("[DEBUGIsUnlocked] ") + (IsUnlocked() ? "unlocked" : "locked"),
                      "UnlockCondition");
}

namespace {

training::TrainingManager* Trainings() {
    GameManager* game = GameManager::Instance();
    return game ? game->GetManager<training::TrainingManager>() : nullptr;
}

}  // namespace

bool UnlockCondition::GetIsUnlocked() {
    if (IsGadgetType(conditionType)) {
        _equipment = nullptr;
        if (const auto gadgets =
                DataClassGenerator::GetDataGenerator<deterministic::GadgetDataGenerator>()) {
            const auto found = gadgets->GadgetsByStringId().find(equipmentId);
            if (found != gadgets->GadgetsByStringId().end()) _equipment = found->second;
        }
        if (!_equipment) {
            engine::Log::Error("[GetIsUnlocked] :: Equipment id not found " + equipmentId,
                               "UnlockCondition");
            return false;
        }
    }
    switch (conditionType) {
        case ConditionType::CurrencyValueReached:
            return currency && currency->MaxCurrencyReached() >= value;
        case ConditionType::CurrencyValueEquals:
            return currency && currency->CurrentValue() == value;
        case ConditionType::CurrencyValueAboveEqual:
            return currency && currency->CurrentValue() >= value;
        case ConditionType::CurrencyValueStrictlyBelow:
            return currency && currency->CurrentValue() < value;
        case ConditionType::GadgetOwned:
            return _equipment->IsAvailable() && !_equipment->IsLocked();
        case ConditionType::UserInventory: {
            auto* inventory = Service<pellwick::data::inventory::PlayerInventoryService>();
            return inventory && inventory->GetQuantity(resourceId) > 0;
        }
        case ConditionType::NeverUpgradedAnyGadget:
            return !HasPlayerEverUpgradeAnyGadget();
        case ConditionType::HasOnlineTime: {
            auto* clock = Service<pellwick::data::date::OnlineDateService>();
            return clock && clock->HasOnlineTime();
        }
        case ConditionType::GadgetEquipped:
        case ConditionType::GadgetSelected: {
            const EquipmentManager* gadgets = EquipmentManager::Instance();
            if (!gadgets || !_equipment->IsAvailable()) return false;
            const std::shared_ptr<Equipment> chosen = conditionType == ConditionType::GadgetEquipped
                                                          ? gadgets->CurrentEquipment()
                                                          : gadgets->selectedEquipment;
            return chosen && chosen->UniqueId() == _equipment->UniqueId();
        }
        case ConditionType::GadgetUpgradable: {
            const EquipmentManager* gadgets = EquipmentManager::Instance();
            return gadgets && gadgets->IsUpgradable(*_equipment);
        }
        case ConditionType::FeatureUnlockValueReached: {
            GameManager* game = GameManager::Instance();
            auto* road = game ? game->GetManager<TrophyRoadManager>() : nullptr;
            return currency && road &&
                   currency->MaxCurrencyReached() >=
                       road->GetTrophiesForFeatureUnlock(featureUnlock);
        }
        case ConditionType::PlayerPowerAbove:
        case ConditionType::PlayerPowerEqual: {
            auto* trainings = Trainings();
            if (!trainings) return false;
            const int32_t power = trainings->GetTotalPower();
            return conditionType == ConditionType::PlayerPowerAbove ? power >= value
                                                                    : power == value;
        }
        case ConditionType::TrainingInProgress: {
            auto* trainings = Trainings();
            return trainings && trainings->IsAnySlotInProgress();
        }
        case ConditionType::TrainingCanCollect: {
            auto* trainings = Trainings();
            return trainings && trainings->CanCollectTraining();
        }
        case ConditionType::TrainingCanStart: {
            auto* trainings = Trainings();
            return trainings && trainings->CanStartTraining();
        }
        case ConditionType::TutorialTrainingBag: {
            auto* trainings = Trainings();
            training::TrainingSlot* slot = nullptr;
            if (!trainings || !trainings->TryGetCurrentRealTrainingBagPopupOpened(slot))
                return false;
            const auto pack = slot->CurrentTrainingPackData();
            return pack && engine::ToLower(pack->PackId()).find("tuto") != std::string::npos;
        }
        // TODO(events): the game events' progress, levels and definitions.
        // TODO(shop): the rolling special offers.
        case ConditionType::PopUpOpen:
        case ConditionType::PageOpen:
            return ScreenInState(uiConfig, /*orLoaded=*/false);
        case ConditionType::AnyPagesOpen:
            for (const auto& config : uiConfigs) {
                if (ScreenInState(config, /*orLoaded=*/true)) return true;
            }
            return false;
        case ConditionType::TutorialStepDone: {
            GameManager* game = GameManager::Instance();
            auto* tutorial = game ? game->GetManager<tutorial::TutorialManagerAnim>() : nullptr;
            return tutorial && tutorial->IsStepDone(tutorialSectionId, tutorialStepId);
        }
        case ConditionType::AnyUiOpenOnLayer: {
            uiflow::UIConfig* shown = nullptr;
            return uiLayer &&
                   uiflow::UIFlowManager::TryGetCurrentlyDisplayedConfig(*uiLayer, shown);
        }
        // TODO(race): the races played; TODO(collection): the hall of fame.
        case ConditionType::AlreadyChangeName: {
            GameManager* game = GameManager::Instance();
            auto* names = game ? game->GetManager<characters::PlayerNameManager>() : nullptr;
            return names && names->HasAlreadyChangeName();
        }
        case ConditionType::IsOldPlayer: {
            GameManager* game = GameManager::Instance();
            auto* versions = game ? game->GetManager<VersioningTool>() : nullptr;
            return versions && versions->IsOldPlayer();
        }
        default:
            return false;
    }
}

bool UnlockCondition::ShouldDisplayCurrency() const {
    switch (conditionType) {
        case ConditionType::CurrencyValueReached:
        case ConditionType::CurrencyValueEquals:
        case ConditionType::CurrencyValueAboveEqual:
        case ConditionType::CurrencyValueStrictlyBelow:
        case ConditionType::FeatureUnlockValueReached:
            return true;
        default:
            return false;
    }
}

bool UnlockCondition::ShouldDisplayValue() const {
    switch (conditionType) {
        case ConditionType::CurrencyValueReached:
        case ConditionType::PlayerPowerAbove:
        case ConditionType::CurrencyValueEquals:
        case ConditionType::CurrencyValueAboveEqual:
        case ConditionType::CurrencyValueStrictlyBelow:
        case ConditionType::EventLevelEquals:
        case ConditionType::PlayerPowerEqual:
            return true;
        default:
            return false;
    }
}

bool UnlockCondition::ShouldDisplayEquipment() const { return IsGadgetType(conditionType); }

bool UnlockCondition::ShouldDisplayEventId() const {
    return conditionType == ConditionType::EventInProgress ||
           conditionType == ConditionType::EventLevelEquals;
}

bool UnlockCondition::ShouldDisplaySpecialOfferId() const {
    return conditionType == ConditionType::ShopOfferAvailable ||
           conditionType == ConditionType::ShopOfferBought;
}

bool UnlockCondition::ShouldDisplayUIName() const {
    return conditionType == ConditionType::PopUpOpen || conditionType == ConditionType::PageOpen;
}

void UnlockConditionManager::OnStart() {
    for (const auto& condition : unlockConditions) {
        if (condition) condition->SetUnlockConditionManager(this);
    }
    SetIsStarted(true);
}

}  // namespace game::gamedata
