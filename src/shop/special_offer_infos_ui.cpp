#include "shop/special_offer_infos_ui.h"

#include <chrono>
#include <stdexcept>

#include "core/time/time_manager.h"
#include "engine/assets/addressables.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/scroll_view.h"
#include "events/core/game_event.h"
#include "events/core/game_event_kinds.h"
#include "events/core/game_event_state.h"
#include "events/levels/game_event_level.h"
#include "events/offers/rolling_offers.h"
#include "events/rolling/rolling_item.h"
#include "events/rolling/rolling_timer.h"
#include "events/ui/event_info_popup_rule_ui.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/currencies/currency.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/item_model_localization_center.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "inventory/rewards/resource_center.h"
#include "rewards/chests/loot_odds_text.h"
#include "rewards/displayer/resource_displayer.h"
#include "rewards/wheel/random_wheel.h"
#include "services/logging/zem_log.h"
#include "shop/offer_layout.h"
#include "ui/flow/localization/localize.h"

namespace game {

using pellwick::logging::ZemLog;
using ProgressType = events::GameEventProgressType;

namespace {

/// An owned skin or emoji is not given twice.
bool CanNoLongerBeGiven(const ResourcePtr& resource) {
    if (!As<SkinInventoryResource>(resource) && !As<EmojiInventoryResource>(resource)) return false;
    const auto factory = gamedata::RequirementsFactory::Current();
    return factory && factory->GetQuantity(resource->ResourceId()) > 0;
}

}  // namespace

// ---- one row --------------------------------------------------------------------------------

void RewardInfoItemUI::Init(const InitParams& params) {
    _rewardId = params.rewardId;
    _rewardQuantity = params.itemQuantity;
    _inventoryResource =
        InventoryResourceFactory::ResourceFromResourceId(params.rewardId, params.itemQuantity);
    if (_slotRectTransform && resourceDisplayer) {
        if (auto* rect =
                resourceDisplayer->GetSceneObject().GetComponent<engine::ui::RectTransform>()) {
            rect->SetAnchorMin({0, 0});
            rect->SetAnchorMax({1, 1});
            rect->SetSizeDelta({0, 0});
        }
    }
    if (_bgImage) _bgImage->SetColor(params.bgColor);
    if (rewards::ResourceDisplayer* view =
            resourceDisplayer ? resourceDisplayer->ResourceDisplayer() : nullptr)
        view->GlobalParameters().showName = !_title;
    if (resourceDisplayer) resourceDisplayer->SetReward(_inventoryResource);
    if (_quantity) {
        rewards::ResourceDisplayer* view =
            resourceDisplayer ? resourceDisplayer->ResourceDisplayer() : nullptr;
        const auto mode = view ? view->GlobalParameters().quantity
                               : rewards::QuantityDisplayMode::AlwaysShow;
        const bool unquantifiable =
            !_inventoryResource || (view && view->IsResourceUnquantifiable(
                                                view->CurrentDisplayedResourceType()));
        const bool hidden =
            mode == rewards::QuantityDisplayMode::Hide ||
            (mode == rewards::QuantityDisplayMode::ShowIfNotUnique && _rewardQuantity < 2) ||
            (mode == rewards::QuantityDisplayMode::AlwaysShowExceptUnquantifiable &&
             unquantifiable);
        _quantity->SetText(hidden ? std::string() : "x" + std::to_string(_rewardQuantity));
    }
    if (_title && _inventoryResource) {
        std::string name = _inventoryResource->GetLocalizedName().value_or(std::string());
        if (name.empty() && _itemModelLocalizationCenter)
            name = _itemModelLocalizationCenter->GetLocalizedItemModelName(*_inventoryResource);
        _title->SetText(name);
    }
    if (_description)
        _description->SetText(ResourceCenter::GetLocalizedResourceGlobalDescription(_rewardId));
    if (checkHolder) checkHolder->SetActive(params.isChecked);
}

bool RewardInfoItemUI::IsChecked() const { return checkHolder && checkHolder->ActiveSelf(); }

// ---- the popup ------------------------------------------------------------------------------

void SpecialOfferInfosUI::Awake() {
    uiflow::AUIFlowBehaviour::Awake();
    if (_offerItemsContainer) {
        for (engine::Transform* child : _offerItemsContainer->Children())
            engine::Object::Destroy(&child->GetSceneObject());
    }
    if (_eventLootInfoButton)
        _eventLootInfoButton->onClick.Add(this, &SpecialOfferInfosUI::OnLootInfoClick);
}

void SpecialOfferInfosUI::OnDestroy() {
    if (_eventLootInfoButton)
        _eventLootInfoButton->onClick.Remove(this, &SpecialOfferInfosUI::OnLootInfoClick);
    uiflow::AUIFlowBehaviour::OnDestroy();
}

std::string SpecialOfferInfosUI::RowRewardId(const std::string& rewardId) {
    if (rewardId.find("pack") != std::string::npos && rewardId.find('_') == std::string::npos)
        return "chest_" + rewardId;
    return rewardId;
}

void SpecialOfferInfosUI::OnOpen(const uiflow::Payload& opened) {
    if (!opened) throw std::invalid_argument("payload");
    uiflow::Payload payload = opened;
    _forcedTitle.clear();
    while (const auto* preview = payload.TryAs<SpecialOfferPreviewOpenParam>()) {
        _forcedTitle = preview->previewText;
        payload = uiflow::Payload(preview->payload);
    }
    if (auto offer = payload.TryShare<events::RollingOfferItem>()) {
        _popUpType = PopUpType::Offer;
        _rollingOfferItem = std::move(offer);
        // The table's row holds the offer's lines; the rolling offer keeps its pack alone.
        if (!events::RollingItemsManager::TryGetSpecialOfferById(_rollingOfferItem->Id(),
                                                                 _specialOfferData))
            _specialOfferData = _rollingOfferItem->SpecialOfferData();
        ShowOffer();
        return;
    }
    std::shared_ptr<events::AGameEvent> event = payload.TryShare<events::AGameEvent>();
    if (!event) {
        if (const auto* held = payload.TryAs<std::shared_ptr<events::AGameEvent>>()) event = *held;
    }
    if (event) {
        _popUpType = PopUpType::Event;
        _eventItem = std::move(event);
        ShowEvent();
        return;
    }
    ZemLog::Error(LogEmitter(),
                  "Couldn't find corresponding type for payload object in reward info pop up");
}

void SpecialOfferInfosUI::OnClose(const uiflow::Payload&) {
    _updateTimeLeftRoutine.Stop();
    if (scrollRect) scrollRect->SetNormalizedPosition({0, 1});
}

void SpecialOfferInfosUI::ClearRows() {
    for (const auto& row : _offerItems) {
        if (row) engine::Object::Destroy(&row->GetSceneObject());
    }
    _offerItems.clear();
    for (const auto& rule : _rules) {
        if (rule) engine::Object::Destroy(rule.Get());
    }
    _rules.clear();
}

void SpecialOfferInfosUI::ShowOffer() {
    _timer = _rollingOfferItem ? _rollingOfferItem->Timer() : nullptr;
    if (_title)
        _title->SetText(_specialOfferData.DisplayNameLocalizationKey().empty()
                            ? std::string()
                            : uiflow::Localize::Translate(
                                  _specialOfferData.DisplayNameLocalizationKey()));
    ClearRows();
    for (const auto& line : _specialOfferData.SerializedSpecialOfferContents)
        InstantiateRewardItem(line.RewardId(), line.Quantity(), false);
    if (_offerSpecific) _offerSpecific->SetActive(true);
    if (_eventSpecific) _eventSpecific->SetActive(false);
    const bool preview = !_forcedTitle.empty();
    if (_timerObject) _timerObject->SetActive(!preview);
    if (_previewObject) _previewObject->SetActive(preview);
    if (preview && _previewText) _previewText->SetText(_forcedTitle);
    if (_permanentTimerObject) _permanentTimerObject->SetActive(false);
    StartTimeLeft();
}

void SpecialOfferInfosUI::ShowEvent() {
    events::AGameEvent& event = *_eventItem;
    _timer = event.Timer();
    if (_title) _title->SetText(event.DisplayInfo().LocalizedEventName());
    if (_eventLootInfoButton)
        _eventLootInfoButton->GetSceneObject().SetActive(event.ProgressType() ==
                                                         ProgressType::Random);
    ClearRows();
    AddEventRows();
    AddRules();
    if (_offerSpecific) _offerSpecific->SetActive(false);
    if (_eventSpecific) _eventSpecific->SetActive(true);
    const bool preview = !_forcedTitle.empty();
    const bool permanent = dynamic_cast<events::PermanentTimer*>(_timer) != nullptr;
    if (_previewObject) _previewObject->SetActive(preview);
    if (preview) {
        if (_timerObject) _timerObject->SetActive(false);
        if (_permanentTimerObject) _permanentTimerObject->SetActive(false);
        if (_previewText) _previewText->SetText(_forcedTitle);
        return;
    }
    if (_permanentTimerObject) _permanentTimerObject->SetActive(permanent);
    if (_timerObject) _timerObject->SetActive(!permanent);
    if (!permanent) StartTimeLeft();
}

std::string SpecialOfferInfosUI::FirstLevelWheel() const {
    if (!_eventItem || _eventItem->EventLevels().empty()) return {};
    const std::string& rewardId = _eventItem->EventLevels().front()->RewardId();
    if (const auto data = gamedata::GameDataLoader::GetGameData()) {
        // A leaderboard whose last reward is a wheel spins that wheel.
        const gamedata::SerializedLeaderboardContentItem* last = nullptr;
        for (const auto& row : data->LEADERBOARD_CONTENT) {
            if (row.LeaderboardId() == rewardId) last = &row;
        }
        if (last && rewards::RandomWheelManager::GetWheelById(last->RewardID()))
            return last->RewardID();
    }
    return rewardId;
}

void SpecialOfferInfosUI::AddEventRows() {
    events::AGameEvent& event = *_eventItem;
    switch (event.ProgressType()) {
        case ProgressType::Gauge:
        case ProgressType::PerkChoice: {
            auto* gauge = dynamic_cast<events::GaugeGameEvent*>(&event);
            const auto road = gauge ? gauge->Road() : nullptr;
            if (!road) return;
            const Currency* currency = road->LinkedCurrency();
            const int64_t reached = currency ? currency->CurrentValue() : 0;
            for (const auto& element : road->RewardElements()) {
                if (element)
                    InstantiateRewardItem(element->resourceId, element->resourceQuantity,
                                          reached >= element->value);
            }
            return;
        }
        case ProgressType::Random: {
            const std::string wheel = FirstLevelWheel();
            const auto data = gamedata::GameDataLoader::GetGameData();
            const auto factory = gamedata::RequirementsFactory::Current();
            if (!data) return;
            for (const auto& row : data->WHEEL_CONTENT) {
                if (row.WheelID() != wheel || !row.DisplayedInInfoPopup()) continue;
                if (!row.Requirement().empty() && !(factory && factory->IsValid(row.Requirement())))
                    continue;
                InstantiateRewardItem(row.RewardID(), row.Quantity(), false);
            }
            return;
        }
        case ProgressType::PowerGrind:
            for (const ResourcePtr& reward : event.GetAllRewards(false)) {
                if (reward) InstantiateRewardItem(reward->ResourceId(), reward->Quantity(), false);
            }
            return;
        case ProgressType::Levels:
        case ProgressType::BattleRoyal:
        case ProgressType::Daily: {
            const int32_t current = event.CurrentLevelIndex();
            int32_t index = 0;
            for (const auto& level : event.EventLevels()) {
                if (level)
                    InstantiateRewardItem(level->RewardId(), level->RewardQuantity(),
                                          index < current);
                ++index;
            }
            return;
        }
    }
}

void SpecialOfferInfosUI::AddRules() {
    const std::string& rulesId = _eventItem->DisplayInfo().RulesId;
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (rulesId.empty() || !data || eventRulesUITemplate.empty() || !eventRulesContainer) return;
    for (const auto& row : data->EVENT_RULES) {
        if (row.Id() != rulesId) continue;
        engine::SceneObject& rule =
            engine::Addressables::Instantiate(eventRulesUITemplate, eventRulesContainer.Get());
        if (auto* line = rule.GetComponent<events::EventInfoPopupRuleUI>())
            line->Init(uiflow::Localize::Translate(row.Title()),
                       uiflow::Localize::Translate(row.Description()), row.Addressable());
        _rules.emplace_back(&rule);
    }
}

void SpecialOfferInfosUI::InstantiateRewardItem(const std::string& id, int32_t quantity,
                                                bool mark) {
    if (rewardInfoItemUITemplate.empty() || !_offerItemsContainer) return;
    const std::string rewardId = RowRewardId(id);
    const ResourcePtr resource = InventoryResourceFactory::ResourceFromResourceId(rewardId, quantity);
    bool checked = mark || CanNoLongerBeGiven(resource);
    if (_popUpType == PopUpType::Event) checked = checked && _eventItem && _eventItem->IsInProgress();
    engine::SceneObject& object =
        engine::Addressables::Instantiate(rewardInfoItemUITemplate, _offerItemsContainer.Get());
    object.SetName("Row" + std::to_string(_offerItems.size()));
    auto* row = object.GetComponent<RewardInfoItemUI>();
    if (!row) return;
    RewardInfoItemUI::InitParams params;
    params.rewardId = rewardId;
    params.itemQuantity = quantity;
    params.bgColor = _offerItems.size() % 2 == 0 ? _firstItemColor : _secondItemColor;
    params.isChecked = checked;
    row->Init(params);
    _offerItems.emplace_back(row);
}

void SpecialOfferInfosUI::WriteTimeLeft() {
    if (_timeLeftLabel && _timer)
        _timeLeftLabel->SetText(TimeManager::FormatTimeShort(_timer->GetRemainingSeconds()));
}

void SpecialOfferInfosUI::StartTimeLeft() {
    WriteTimeLeft();
    _updateTimeLeftRoutine.Stop();
    _updateTimeLeftRoutine = UpdateTimeLeftRoutine();
}

engine::Routine SpecialOfferInfosUI::UpdateTimeLeftRoutine() {
    if (!_timer) co_return;
    while (_timer && _timer->GetRemainingSeconds() >= 1) {
        WriteTimeLeft();
        co_await engine::WaitSeconds(std::chrono::seconds(1));
    }
}

void SpecialOfferInfosUI::OnLootInfoClick() {
    if (!_eventItem || _eventItem->ProgressType() != ProgressType::Random) return;
    rewards::LegalChestInfoUI::WheelOpenParam param;
    param.title = _eventItem->DisplayInfo().LocalizedEventName();
    param.randomWheel = rewards::RandomWheelManager::GetWheelById(FirstLevelWheel());
    if (!param.randomWheel) return;
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::PopUpInfosLoot,
                                       uiflow::Payload::Of(std::move(param)));
}

REGISTER_TYPE(RewardInfoItemUI, engine::Behaviour) {
    type.FullName("Game.Shop.Ui.SpecialOffer.RewardInfoItemUI");
    type.Field("_bgImage", &RewardInfoItemUI::_bgImage, engine::Optional);
    type.Field("_slotHolder", &RewardInfoItemUI::_slotHolder, engine::Optional);
    type.Field("_title", &RewardInfoItemUI::_title, engine::Optional);
    type.Field("_description", &RewardInfoItemUI::_description, engine::Optional);
    type.Field("_quantity", &RewardInfoItemUI::_quantity, engine::Optional);
    type.Field("checkHolder", &RewardInfoItemUI::checkHolder, engine::Optional);
    type.Field("_slotRectTransform", &RewardInfoItemUI::_slotRectTransform, engine::Optional);
    type.Field("resourceDisplayer", &RewardInfoItemUI::resourceDisplayer);
    type.Field("_itemModelLocalizationCenter", &RewardInfoItemUI::_itemModelLocalizationCenter,
               engine::Optional);
}

REGISTER_TYPE(SpecialOfferInfosUI, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Shop.Ui.SpecialOffer.SpecialOfferInfosUI");
    type.Field("uuid", &SpecialOfferInfosUI::uuid);
    type.Field("_firstItemColor", &SpecialOfferInfosUI::_firstItemColor, engine::Optional);
    type.Field("_secondItemColor", &SpecialOfferInfosUI::_secondItemColor, engine::Optional);
    type.Field("_title", &SpecialOfferInfosUI::_title, engine::Optional);
    type.Field("_timeLeftLabel", &SpecialOfferInfosUI::_timeLeftLabel, engine::Optional);
    type.Field("_timerObject", &SpecialOfferInfosUI::_timerObject, engine::Optional);
    type.Field("_permanentTimerObject", &SpecialOfferInfosUI::_permanentTimerObject, engine::Optional);
    type.Field("_previewObject", &SpecialOfferInfosUI::_previewObject, engine::Optional);
    type.Field("_previewText", &SpecialOfferInfosUI::_previewText, engine::Optional);
    type.Field("_eventSpecific", &SpecialOfferInfosUI::_eventSpecific, engine::Optional);
    type.Field("_eventLootInfoButton", &SpecialOfferInfosUI::_eventLootInfoButton, engine::Optional);
    type.Field("_offerSpecific", &SpecialOfferInfosUI::_offerSpecific, engine::Optional);
    type.Field("_offerItemsContainer", &SpecialOfferInfosUI::_offerItemsContainer);
    type.Field("rewardInfoItemUITemplate", &SpecialOfferInfosUI::rewardInfoItemUITemplate);
    type.Field("eventRulesContainer", &SpecialOfferInfosUI::eventRulesContainer, engine::Optional);
    type.Field("eventRulesUITemplate", &SpecialOfferInfosUI::eventRulesUITemplate, engine::Optional);
    type.Field("scrollRect", &SpecialOfferInfosUI::scrollRect, engine::Optional);
}

REGISTER_TYPE(SpecialOfferInfosUI::PopUpType) {
    type.FullName("Game.Shop.Ui.SpecialOffer.PopUpType");
    type.Value("Offer", SpecialOfferInfosUI::PopUpType::Offer);
    type.Value("Event", SpecialOfferInfosUI::PopUpType::Event);
}

}  // namespace game
