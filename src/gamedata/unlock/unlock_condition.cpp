/*
 * Answers whether an authored unlock condition holds, by running the test function registered for
 * its type. Tests are entered in one shared table during static initialisation, some by the macros
 * below and others by the features they read. At run time IsUnlocked calls GetIsUnlocked, which
 * finds the test, passes it the condition and returns the raw answer for IsUnlocked to invert if
 * asked. The ShouldDisplay methods depend on the type alone and choose the fields an inspector
 * shows. UnlockConditionManager gives its listed conditions a pointer to itself before it reports
 * that it has started.
 */
#include "gamedata/unlock/unlock_condition.h"

#include <map>
#include <stdexcept>

#include "data/date/date_service.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "services/core/services_manager.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::gamedata {

// Each enumerator is paired here with its text name, so a type added to the enum needs an entry
// here too.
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

// Registered without a base of its own, so that a currency reads and writes only its own fields.
REGISTER_TYPE(ConditionCurrency) {}

// The references flagged optional matter to a few condition types only and may be empty, which is
// why the tests below check uiConfig and uiLayer before using them. The pointer to the manager is
// not registered, as OnStart sets it at run time.
REGISTER_TYPE(UnlockCondition, uiflow::UICondition) {
    using U = UnlockCondition;
    type.Field("conditionType", &U::conditionType);
    type.Field("currency", &U::currency, engine::FieldFlags::Optional);
    type.Field("value", &U::value).Field("featureUnlock", &U::featureUnlock);
    type.Field("equipmentId", &U::equipmentId).Field("resourceId", &U::resourceId);
    type.Field("eventId", &U::eventId).Field("tutorialSectionId", &U::tutorialSectionId);
    type.Field("eventData", &U::eventData, engine::Optional);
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

// The types that concern a particular gadget and so show the equipment field.
// NeverUpgradedAnyGadget stays out, as it asks about no single gadget.
bool IsGadgetType(ConditionType type) {
    return type == ConditionType::GadgetOwned || type == ConditionType::GadgetEquipped ||
           type == ConditionType::GadgetSelected || type == ConditionType::GadgetUpgradable;
}

// Callers check the result for null, so a condition whose service is not there gives a raw answer
// of false.
template <class T>
T* Service() {
    return pellwick::services::ServicesManager::Instance().GetService<T>(true);
}

// The map is a local static so that it is built on first use. Register runs from static
// initialisers in several source files, whose relative order the language leaves open, and a map
// at namespace scope could still be unconstructed when the first of them runs.
std::map<ConditionType, UnlockConditionTests::Test>& Tests() {
    static std::map<ConditionType, UnlockConditionTests::Test> tests;
    return tests;
}

}  // namespace

void UnlockConditionTests::Register(ConditionType type, Test test) {
    // emplace leaves an existing entry alone and reports false, so a second test never silently
    // replaces the first. The error gives the type as its number, for example 7 for
    // TrainingInProgress. Thrown from a static initialiser, it cannot be caught and ends the
    // program.
    if (!Tests().emplace(type, test).second) {
        throw std::logic_error("the unlock condition type " +
                               std::to_string(static_cast<int32_t>(type)) + " is registered twice");
    }
}

UnlockConditionTests::Test UnlockConditionTests::Find(ConditionType type) {
    // Uses find, not operator[], because a lookup that inserted a null entry would make a later
    // Register of that type fail as a duplicate.
    const auto found = Tests().find(type);
    return found == Tests().end() ? nullptr : found->second;
}

namespace {

/// Whether the flow's screen of `config`'s id is open (or, with `orLoaded`, loaded).
bool ScreenInState(const engine::Ref<uiflow::UIConfig>& config, bool orLoaded) {
    if (!config) return false;
    uiflow::UIConfig* registered = nullptr;
    // The state is read from the config the flow has registered under this id, which may be
    // another object than the one the condition refers to. If the flow knows none, the condition's
    // own config is read instead.
    if (!uiflow::UIFlowManager::TryGetConfig(config->Id(), registered) || !registered)
        registered = config.Get();
    const auto state = registered->State();
    return state == uiflow::UIConfig::StateEnum::OPENED ||
           (orLoaded && state == uiflow::UIConfig::StateEnum::LOADED);
}

}  // namespace

// The comparison works as an exclusive or: a raw true with reverseCondition set gives false. It
// applies equally to the raw false of a type without a test, which comes out as true when
// reversed.
bool UnlockCondition::IsUnlocked() { return GetIsUnlocked() != reverseCondition; }

bool UnlockCondition::IsUnlocked(bool reverse) { return GetIsUnlocked() != reverse; }

void UnlockCondition::DEBUGIsUnlocked() {
    // Logs the answer after reverseCondition has been applied, not the raw result of the test.
    engine::Log::Info(std::string("[DEBUGIsUnlocked] ") + (IsUnlocked() ? "unlocked" : "locked"),
                      "UnlockCondition");
}

// The test is looked up and run on each call and nothing is cached, so the answer follows the
// current state of the game.
bool UnlockCondition::GetIsUnlocked() {
    const UnlockConditionTests::Test test = UnlockConditionTests::Find(conditionType);
    return test && test(*this);
}

namespace {

bool TestUserInventory(const UnlockCondition& condition) {
    auto* inventory = Service<pellwick::data::inventory::PlayerInventoryService>();
    return inventory && inventory->GetQuantity(condition.resourceId) > 0;
}

bool TestHasOnlineTime(const UnlockCondition&) {
    auto* clock = Service<pellwick::data::date::OnlineDateService>();
    return clock && clock->HasOnlineTime();
}

// Serves both PopUpOpen and PageOpen. A screen that is loaded but not opened does not count here,
// unlike in TestAnyPagesOpen.
bool TestScreenOpen(const UnlockCondition& condition) {
    return ScreenInState(condition.uiConfig, /*orLoaded=*/false);
}

// Stops at the first match. Empty references in the list count as closed, and an empty list gives
// false.
bool TestAnyPagesOpen(const UnlockCondition& condition) {
    for (const auto& config : condition.uiConfigs) {
        if (ScreenInState(config, /*orLoaded=*/true)) return true;
    }
    return false;
}

bool TestAnyUiOpenOnLayer(const UnlockCondition& condition) {
    uiflow::UIConfig* shown = nullptr;
    // The layer is checked before it is dereferenced. Only the success of the call matters;
    // `shown` is there because the call needs somewhere to put the config.
    return condition.uiLayer &&
           uiflow::UIFlowManager::TryGetCurrentlyDisplayedConfig(*condition.uiLayer, shown);
}

}  // namespace

// Each line defines a static bool whose initialiser calls Register. The variable's name is built
// from the line number, so two of these cannot share a line.
QUORVANE_UNLOCK_CONDITION(ConditionType::UserInventory, &TestUserInventory);
QUORVANE_UNLOCK_CONDITION(ConditionType::HasOnlineTime, &TestHasOnlineTime);
QUORVANE_UNLOCK_CONDITION(ConditionType::PopUpOpen, &TestScreenOpen);
QUORVANE_UNLOCK_CONDITION(ConditionType::PageOpen, &TestScreenOpen);
QUORVANE_UNLOCK_CONDITION(ConditionType::AnyPagesOpen, &TestAnyPagesOpen);
QUORVANE_UNLOCK_CONDITION(ConditionType::AnyUiOpenOnLayer, &TestAnyUiOpenOnLayer);

// FeatureUnlockValueReached shows a currency but is absent from ShouldDisplayValue; it shows the
// featureUnlock field instead. A new currency type has to be added to both switches to show both
// fields.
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

// The player power and event level types compare with a number too, but show no currency.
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

// EventLevelEquals shows the event id together with the value. EventFinished is not listed because
// it refers to its event through eventData.
bool UnlockCondition::ShouldDisplayEventId() const {
    return conditionType == ConditionType::EventInProgress ||
           conditionType == ConditionType::EventLevelEquals;
}

bool UnlockCondition::ShouldDisplaySpecialOfferId() const {
    return conditionType == ConditionType::ShopOfferAvailable ||
           conditionType == ConditionType::ShopOfferBought;
}

// These are the two types whose test reads the single uiConfig; AnyPagesOpen reads the uiConfigs
// list and has its own check.
bool UnlockCondition::ShouldDisplayUIName() const {
    return conditionType == ConditionType::PopUpOpen || conditionType == ConditionType::PageOpen;
}

void UnlockConditionManager::OnStart() {
    for (const auto& condition : unlockConditions) {
        // Empty slots in the authored list are skipped. The condition keeps a plain pointer and
        // does not own the manager.
        if (condition) condition->SetUnlockConditionManager(this);
    }
    // Set last, so that whoever waits for the started flag finds the listed conditions already
    // holding their manager.
    SetIsStarted(true);
}

}  // namespace game::gamedata
