#include "rewards/wheel/random_wheel_ui.h"

#include <algorithm>
#include <cmath>

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "rewards/displayer/resource_displayer.h"
#include "rewards/page/reward_manager.h"
#include "rewards/wheel/wheel_strip.h"
#include "ui/widgets/random_item_selector.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::rewards {
namespace {

constexpr float STEP = 360.0f / RandomWheelUI::NUMBER_OF_WHEEL_ELEMENTS;

void Show(engine::ui::Button* button, bool shown) {
    if (button) button->GetSceneObject().SetActive(shown);
}

events::EventBus* Bus() {
    GameManager* game = GameManager::Instance();
    auto* holder = game ? game->GetManager<events::EventBusScriptable>() : nullptr;
    return holder ? &holder->GetEventBus() : nullptr;
}

uiflow::SoundManager* Sound() {
    GameManager* game = GameManager::Instance();
    return game ? game->GetManager<uiflow::SoundManager>() : nullptr;
}

Currency* Gems() {
    CurrencyManager* currencies = CurrencyManager::Instance();
    if (!currencies) return nullptr;
    if (Currency* gems = currencies->Gems()) return gems;
    Currency* found = nullptr;
    currencies->TryGetCurrencyFromResourceId("currency_hardcurrency", found);
    return found;
}

ResourcePtr ResourceOf(const RandomWheelElement& element) {
    return InventoryResourceFactory::ResourceFromResourceId(element.resourceId,
                                                            element.resourceQuantity);
}

}  // namespace

// ---- Layout ----

WheelLayout RandomWheelUI::CircularLayout(RandomWheel& wheel) {
    WheelLayout layout;
    layout.tiles = wheel.GenerateDisplayWeightedList();
    while (layout.tiles.size() < size_t(NUMBER_OF_WHEEL_ELEMENTS)) {
        WheelElementPtr extra = wheel.GetRandomWheelElement();
        if (!extra) break;
        layout.tiles.push_back(std::move(extra));
    }
    layout.reward = wheel.GetRandomWheelElement();
    if (!layout.reward) return layout;
    // The circle shows eight tiles; the reward must be one of them to be landed on.
    if (layout.tiles.size() > size_t(NUMBER_OF_WHEEL_ELEMENTS))
        layout.tiles.resize(NUMBER_OF_WHEEL_ELEMENTS);
    const auto found = std::find(layout.tiles.begin(), layout.tiles.end(), layout.reward);
    if (found != layout.tiles.end()) {
        layout.landingTile = int(found - layout.tiles.begin());
    } else if (layout.tiles.empty()) {
        layout.tiles.push_back(layout.reward);
        layout.landingTile = 0;
    } else {
        layout.tiles.back() = layout.reward;
        layout.landingTile = int(layout.tiles.size()) - 1;
    }
    return layout;
}

float RandomWheelUI::TurnAngle(int tile, int minimumTurns) {
    return float(int(STEP) * tile + 360 * minimumTurns);
}

RandomWheelUI::ArrowPose RandomWheelUI::ArrowAt(float wheelAngle, float currentArrowAngle,
                                                int lastPortion) {
    constexpr float offset = STEP / 2;
    constexpr float maxAngle = 45;
    constexpr float startAngle = 12.5f;
    constexpr float arrowShift = 6;
    constexpr float easeBack = 0.5f;
    float z = std::fmod(wheelAngle, 360.0f);
    if (z < 0) z += 360;
    const float a = std::max(offset + (360 - z) - arrowShift, 0.0f);
    const float b = std::fmod(a, STEP);
    ArrowPose pose;
    pose.portion = int(a / STEP) % NUMBER_OF_WHEEL_ELEMENTS;
    if (STEP - b < startAngle)
        pose.angle = maxAngle * (1 - (STEP - b) / startAngle);
    else if (pose.portion == lastPortion || lastPortion == -1)
        pose.angle = currentArrowAngle * (1 - easeBack);
    else
        pose.angle = maxAngle;
    return pose;
}

// ---- Flow ----

void RandomWheelUI::Awake() {
    if (spinButton) spinButton->onClick.Add(this, &RandomWheelUI::LaunchWheel);
    if (buyRespinButton) buyRespinButton->onClick.Add(this, &RandomWheelUI::OnBuyRespin);
    if (noThanksButton) noThanksButton->onClick.Add(this, &RandomWheelUI::NoThanks);
    if (_randomItemSelector)
        _randomItemSelector->onLaunchAnimCompleted.Add(this, &RandomWheelUI::OnWheelEndHorizontal);
}

bool RandomWheelUI::IsHorizontal() const {
    return _randomWheel && _randomWheel->Type == WheelType::horizontal && _randomItemSelector &&
           wheelItemRewardTemplate;
}

bool RandomWheelUI::IsTurning() const {
    return _turn.IsRunning() || _end.IsRunning() ||
           (_randomItemSelector && _randomItemSelector->IsSpinning());
}

void RandomWheelUI::SetRandomWheelRewardsHorizontal() {
    WheelStripLayout strip = StripLayout(*_randomWheel);
    _layout = {};
    _layout.reward = strip.reward;
    _layout.landingTile = strip.selectedTile;
    _layout.tiles = strip.tiles;
    _selectedItem = nullptr;
    if (!strip.reward) return;
    std::vector<std::shared_ptr<randomitemselector::ui::AInitItem>> items;
    for (size_t i = 0; i < strip.tiles.size(); ++i) {
        auto item = std::make_shared<RandomWheelInitItem>(strip.tiles[i], wheelItemRewardTemplate);
        if (int(i) == strip.selectedTile) _selectedItem = item;
        items.push_back(std::move(item));
    }
    // Both ends included.
    const int total = engine::Random::Range(_minTotalNumberOfItemsToDisplay,
                                            _maxTotalNumberOfItemsToDisplay + 1);
    _randomItemSelector->Init(items, total);
}

void RandomWheelUI::OnWheelEndHorizontal() {
    if (confettisHolder) confettisHolder->SetActive(true);
    _end = EndAfterRealDelay();
}

engine::Routine RandomWheelUI::EndAfterRealDelay() {
    co_await engine::WaitRealtime(std::chrono::duration<double>(_waitAfterRewardTime));
    OnWheelEndPostDelay();
}

void RandomWheelUI::Init(std::shared_ptr<RandomWheel> wheel, int32_t spinCount) {
    _didJustSpin = spinCount > 0;
    _spinCount = spinCount;
    _didReSpin = spinCount > 1;
    _respinSource = RespinSource::None;
    if (spinCount == 0 || !_randomWheel) _randomWheel = std::move(wheel);
    if (confettisHolder) confettisHolder->SetActive(false);
    if (wheelDisplayNameText && _randomWheel)
        wheelDisplayNameText->SetText(uiflow::Localize::Translate(_randomWheel->WheelDisplayName));
    const bool horizontal = IsHorizontal();
    if (circularWheelContainer) circularWheelContainer->SetActive(!horizontal);
    if (horizontalWheelContainer) horizontalWheelContainer->SetActive(horizontal);
    if (horizontal)
        SetRandomWheelRewardsHorizontal();
    else
        _layout = _randomWheel ? CircularLayout(*_randomWheel) : WheelLayout{};
    _item = _layout.reward ? ResourceOf(*_layout.reward) : nullptr;
    if (!horizontal) ShowLayout();
    if (!_item) {
        // Nothing left to win: the player can only leave.
        engine::Log::Error("No reward to draw in the wheel " +
                               (_randomWheel ? _randomWheel->WheelId : std::string("(none)")),
                           LOG_EMITTER);
        ShowButtons(false, false, true);
        return;
    }
    if (spinCount == 0) {
        ShowButtons(true, false, false);
        return;
    }
    // TODO(shop): a respin for a rewarded ad while the wheel's daily ad counter lasts, once the
    // ads stand-in and its rewarded counters exist; until then only the gems pay a respin.
    if (priceGem) priceGem->SetText(std::to_string(_randomWheel->GemCostToRespin));
    Currency* gems = Gems();
    if (priceGem && gems)
        priceGem->SetColor(gems->CanAddCurrency(-_randomWheel->GemCostToRespin)
                               ? engine::render::Color::Rgb(0xFFFFFF)
                               : engine::render::Color::Rgb(0xFF4D5E));
    ShowButtons(false, !_didReSpin, true);
}

void RandomWheelUI::ShowButtons(bool spin, bool respin, bool leave) {
    Show(spinButton.Get(), spin);
    Show(buyRespinButton.Get(), respin);
    Show(noThanksButton.Get(), leave);
}

void RandomWheelUI::ShowLayout() {
    for (size_t i = 0; i < _wheelRewards.size(); ++i) {
        ResourceDisplayer* tile = _wheelRewards[i].Get();
        if (!tile) continue;
        if (i < _layout.tiles.size())
            tile->Set(_layout.tiles[i]->resourceId, _layout.tiles[i]->resourceQuantity);
        else
            tile->Clear();
    }
    if (_mainRewardDisplay) {
        if (_item)
            _mainRewardDisplay->Set(_item->Clone());
        else
            _mainRewardDisplay->Clear();
    }
    _turnAngle = _layout.landingTile >= 0 ? TurnAngle(_layout.landingTile, _minimumTurns) : 0;
    _savedRotationTime = _timePerTurn * _turnAngle / 360.0f;
    if (wheelTransform) wheelTransform->SetLocalEulerAngles({0, 0, 0});
}

void RandomWheelUI::LaunchWheel() {
    if (!_item || IsTurning()) return;
    ++_spinCount;
    _didJustSpin = true;
    if (IsHorizontal()) {
        if (!_selectedItem || !_randomItemSelector->TryLaunchAnim(_selectedItem)) return;
    }
    if (uiflow::SoundManager* sound = Sound()) sound->PlayUISelectSound();
    ShowButtons(false, false, false);
    if (confettisHolder) confettisHolder->SetActive(false);
    if (events::EventBus* bus = Bus()) bus->DispatchEvent(SpinWheelEvent{{}, _randomWheel->WheelId});
    if (!IsHorizontal()) _turn = TurnRoutine();
}

bool RandomWheelUI::BuyRespin() {
    if (!_didJustSpin || _didReSpin || !_randomWheel || !_item) return false;
    _respinSource = RespinSource::Gems;
    const int32_t cost = _randomWheel->GemCostToRespin;
    Currency* gems = Gems();
    InventoryManager* inventory = InventoryManager::Instance();
    if (!gems || !inventory || !gems->CanAddCurrency(-cost)) {
        if (uiflow::UIFlowManager::ConfigsSet()) {
            uiflow::UIConfig* config = nullptr;
            if (uiflow::UIFlowManager::TryGetConfig(uiflow::UIIds::PopupNotEnoughGemEventVariant,
                                                    config))
                uiflow::UIFlowManager::OpenElement(*config);
        }
        return false;
    }
    _didReSpin = true;
    RewardsVisibilityParams spend;
    spend.hideResourcePackAnalytics = true;
    InventoryAnalyticsParams analytics;
    analytics.location = _randomWheel->WheelId;
    analytics.source = "fortune_wheel";
    analytics.costType = "Gems";
    analytics.costValue = float(cost);
    inventory->AddResourceToInventory(
        InventoryResourceFactory::ResourceFromResourceId("currency_hardcurrency", -cost), spend,
        analytics);
    LaunchWheel();
    return true;
}

void RandomWheelUI::NoThanks() {
    RewardManager::ClearUIConfigsToReopen();
    if (leaveWheelCallback) {
        leaveWheelCallback();
        return;
    }
    // TODO(shell): close EventProgressionPopup and open EventsPage, once the event progression
    // popup hosts the wheel.
    GetSceneObject().SetActive(false);
}

engine::Routine RandomWheelUI::TurnRoutine() {
    co_await engine::WaitSeconds(std::chrono::duration<double>(_waitBeforeWheelTurn));
    const double start = engine::Clock::Time();
    for (;;) {
        const float t = _savedRotationTime > 0
                            ? std::min(1.0f, float((engine::Clock::Time() - start) / _savedRotationTime))
                            : 1.0f;
        // Fast at first, slowing to a stop on the landing tile.
        const float eased = 1 - (1 - t) * (1 - t) * (1 - t);
        if (wheelTransform) wheelTransform->SetLocalEulerAngles({0, 0, -_turnAngle * eased});
        if (t >= 1) break;
        co_await engine::NextFrame{};
    }
    if (confettisHolder) confettisHolder->SetActive(true);
    co_await engine::WaitSeconds(std::chrono::duration<double>(_waitAfterRewardTime));
    OnWheelEndPostDelay();
}

void RandomWheelUI::Update() {
    if (!wheelTransform || !arrowTransform) return;
    const ArrowPose pose = ArrowAt(wheelTransform->LocalEulerAngles().z,
                                   arrowTransform->LocalEulerAngles().z, _lastPortion);
    arrowTransform->SetLocalEulerAngles({0, 0, pose.angle});
    if (_lastPortion != -1 && pose.portion != _lastPortion) RandomWheelManager::OnNewSectionWheel();
    _lastPortion = pose.portion;
}

void RandomWheelUI::OnWheelEndPostDelay() {
    InventoryAnalyticsParams analytics;
    analytics.location = _randomWheel->WheelId;
    analytics.source = "fortune_wheel";
    analytics.costType = _respinSource == RespinSource::Gems       ? "Gems"
                         : _respinSource == RespinSource::Rewarded ? "Rewarded"
                                                                   : "Free";
    if (_respinSource == RespinSource::Gems) analytics.costValue = float(_randomWheel->GemCostToRespin);
    if (endOfSpinCallback) {
        endOfSpinCallback(_item, analytics);
        return;
    }
    // TODO(shell): queue EndGameView with the end-of-race payload (EventsPage after a respin) to
    // reopen after the reward page and close EventProgressionPopup, once it hosts the wheel.
    RewardsVisibilityParams shown;
    shown.addRewards = shown.showRewards = true;
    if (InventoryManager* inventory = InventoryManager::Instance())
        inventory->AddResourceToInventory(_item->Clone(), shown, analytics);
    if (!_didReSpin) Init(_randomWheel, _spinCount);
}

REGISTER_TYPE(RandomWheelUI, engine::Behaviour) {
    type.FullName("Game.Rewards.RandomWheelUI");
    type.Field("_randomItemSelector", &RandomWheelUI::_randomItemSelector, engine::Optional);
    type.Field("wheelItemRewardTemplate", &RandomWheelUI::wheelItemRewardTemplate, engine::Optional);
    type.Field("circularWheelContainer", &RandomWheelUI::circularWheelContainer, engine::Optional);
    type.Field("horizontalWheelContainer", &RandomWheelUI::horizontalWheelContainer,
               engine::Optional);
    type.Field("_minTotalNumberOfItemsToDisplay", &RandomWheelUI::_minTotalNumberOfItemsToDisplay,
               engine::Optional);
    type.Field("_maxTotalNumberOfItemsToDisplay", &RandomWheelUI::_maxTotalNumberOfItemsToDisplay,
               engine::Optional);
    type.Field("_wheelRewards", &RandomWheelUI::_wheelRewards);
    type.Field("_mainRewardDisplay", &RandomWheelUI::_mainRewardDisplay, engine::Optional);
    type.Field("wheelTransform", &RandomWheelUI::wheelTransform);
    type.Field("arrowTransform", &RandomWheelUI::arrowTransform, engine::Optional);
    type.Field("wheelDisplayNameText", &RandomWheelUI::wheelDisplayNameText, engine::Optional);
    type.Field("spinButton", &RandomWheelUI::spinButton, engine::Optional);
    type.Field("buyRespinButton", &RandomWheelUI::buyRespinButton, engine::Optional);
    type.Field("priceGem", &RandomWheelUI::priceGem, engine::Optional);
    type.Field("noThanksButton", &RandomWheelUI::noThanksButton, engine::Optional);
    type.Field("confettisHolder", &RandomWheelUI::confettisHolder, engine::Optional);
    type.Field("_waitBeforeWheelTurn", &RandomWheelUI::_waitBeforeWheelTurn, engine::Optional);
    type.Field("_minimumTurns", &RandomWheelUI::_minimumTurns, engine::Optional);
    type.Field("_timePerTurn", &RandomWheelUI::_timePerTurn, engine::Optional);
    type.Field("_waitAfterRewardTime", &RandomWheelUI::_waitAfterRewardTime, engine::Optional);
}

}  // namespace game::rewards
