/*
 * Runs the fortune wheel screen from layout to payout. Init picks the wheel, its theme and the
 * reward and sets the buttons; LaunchWheel then only plays an animation towards the reward already
 * drawn. A circular wheel turns by a routine and rotation curves, a horizontal one by the item
 * selector, and both meet in OnWheelEnd, whose delay leads to the payout in OnWheelEndPostDelay. A
 * visit allows one respin, by ad or by gems, tracked in _didReSpin. WheelArrow merely follows the
 * wheel's angle, and RandomWheelPopupHost chooses which wheel the screen opens with.
 */
#include "rewards/wheel/random_wheel_ui.h"

#include <optional>
#include <utility>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/render/particles.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/random.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/rewards/leaderboard_reward.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "progression/trophyroad/weekly/weekly_theme.h"
#include "progression/trophyroad/weekly/weekly_theme_manager.h"
#include "rewards/displayer/resource_displayer.h"
#include "rewards/page/reward_manager.h"
#include "rewards/wheel/wheel_end_of_race.h"
#include "rewards/wheel/wheel_strip.h"
#include "shop/ads/game/custom_ads_manager.h"
#include "shop/ads/game/rewarded_ads.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/themes/graphic_ui_theme.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/service/effects/effect.h"
#include "ui/widgets/curve_behaviours.h"
#include "ui/widgets/random_item_selector.h"
#include "ui/widgets/ui_state_machine.h"

namespace game::rewards {
namespace {

using uiflow::UIFlowManager;
using uiflow::UIIds;

// With eight tiles a slice is 45 degrees.
constexpr float STEP = 360.0f / CircularWheelHandler::NUMBER_OF_WHEEL_ELEMENTS;

// The buttons are optional fields, so a layout may lack some of them.
void Show(engine::ui::Button* button, bool shown) {
    if (button) button->GetSceneObject().SetActive(shown);
}

uiflow::SoundManager* Sound() { return RunningManager<uiflow::SoundManager>(); }

// Callers must handle null, which is what they get while no currency manager is running.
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

/// The theme of that name, else the one of `fallbackName`; none while no theme is registered
/// (a screen drawn outside the game).
uiflow::GraphicUITheme* ThemeNamed(const std::string& name, const std::string& fallbackName) {
    using uiflow::GraphicUIThemeManager;
    if (GraphicUIThemeManager::Themes().empty()) return nullptr;
    uiflow::GraphicUITheme* theme = nullptr;
    if (GraphicUIThemeManager::TryGetThemeFromName(name, theme)) return theme;
    if (GraphicUIThemeManager::TryGetThemeFromName(fallbackName, theme)) return theme;
    return nullptr;
}

// Returns whether the element was asked to open. Without UI configs, or without one for this id,
// nothing happens and the caller carries on.
bool OpenIfConfigured(UIIds id, uiflow::Payload payload = {}) {
    if (!UIFlowManager::ConfigsSet()) return false;
    uiflow::UIConfig* config = nullptr;
    if (!UIFlowManager::TryGetConfig(id, config)) return false;
    UIFlowManager::OpenElement(*config, std::move(payload));
    return true;
}

void CloseIfOpen(UIIds id) {
    if (UIFlowManager::ConfigsSet() && UIFlowManager::IsOpened(id)) UIFlowManager::CloseElement(id);
}

}  // namespace

// ---- CircularWheelHandler ----

WheelLayout CircularWheelHandler::CircularLayout(RandomWheel& wheel) {
    // The reward is drawn after the filler tiles because each draw overwrites the wheel's
    // PreviousSelectedElement. In this order it ends up as the reward and not as a filler.
    WheelLayout layout;
    layout.tiles = wheel.GenerateDisplayWeightedList();
    // Five tiles from the display weights are topped up by three weighted draws. A wheel with
    // nothing to draw would keep this loop going forever, hence the break.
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
    // Elements are compared by pointer, so this finds the very table row that was drawn, and the
    // first copy when it fills several tiles. For tiles A, A, B and so on with the reward B, the
    // landing tile is 2.
    const auto found = std::find(layout.tiles.begin(), layout.tiles.end(), layout.reward);
    if (found != layout.tiles.end()) {
        layout.landingTile = int(found - layout.tiles.begin());
    } else if (layout.tiles.empty()) {
        layout.tiles.push_back(layout.reward);
        layout.landingTile = 0;
    } else {
        // The reward has no tile, either because the cut to eight removed it or because its
        // display weight is 0. It takes the place of the last tile, so a full circle lands on tile
        // 7.
        layout.tiles.back() = layout.reward;
        layout.landingTile = int(layout.tiles.size()) - 1;
    }
    return layout;
}

// Whole turns are added to the tile's own angle: tile 3 with five minimum turns gives 45 * 3 + 360
// * 5 = 1935 degrees, which stops 135 degrees past a full turn. STEP is cut to a whole number,
// which is exact only while the tile count divides 360.
float CircularWheelHandler::TurnAngle(int tile, int minimumTurns) {
    return float(int(STEP) * tile + 360 * minimumTurns);
}

void CircularWheelHandler::Init(RandomWheelUI& screen) { _randomWheelUI = &screen; }

void CircularWheelHandler::SetState(const char* state) {
    if (ui::UIStateMachine* machine = _uiStateMachine.Get()) machine->SetState(state, true);
}

ResourcePtr CircularWheelHandler::SetRandomWheelRewardsCircular(RandomWheel& wheel) {
    // A spin still under way would go on switching states and would end against the new layout, so
    // it is stopped before anything is replaced.
    _spin.Stop();
    SetState(ENTER_WHEEL_STATE);
    _layout = CircularLayout(wheel);
    // Walks the displays, not the tiles: a display without a tile is cleared, so nothing from an
    // earlier layout stays visible.
    for (size_t i = 0; i < _wheelRewards.size(); ++i) {
        ResourceDisplayer* tile = _wheelRewards[i].Get();
        if (!tile) continue;
        if (i < _layout.tiles.size())
            tile->Set(_layout.tiles[i]->resourceId, _layout.tiles[i]->resourceQuantity);
        else
            tile->Clear();
    }
    ResourcePtr reward = _layout.reward ? ResourceOf(*_layout.reward) : nullptr;
    // The display gets a clone, because the original is returned to become the screen's _item, the
    // one that is paid out.
    if (ResourceDisplayer* main = _mainRewardDisplay.Get()) {
        if (reward)
            main->Set(reward->Clone());
        else
            main->Clear();
    }
    // Without a reward the landing tile may be negative, and the angle would then fall below the
    // minimum turns; tile 0 is used instead.
    SetRotationCurve(std::max(_layout.landingTile, 0));
    if (ui::RotationCurveBehaviour* rotation = _rotationCurveBehaviour.Get())
        rotation->ResetBehavior();
    return reward;
}

// The duration grows with the angle, so the average speed is the same for every tile: at 1 s per
// turn, 1935 degrees take 5.375 s. CircularSpinRoutine waits for this saved time, so the curves
// and the routine must keep using the same value.
void CircularWheelHandler::SetRotationCurve(int tileIndex) {
    const float angle = TurnAngle(tileIndex, _minimumTurns);
    _savedRotationTime = _timePerTurn * angle / 360.0f;
    ui::RotationCurveBehaviour* rotation = _rotationCurveBehaviour.Get();
    if (!rotation) return;
    // Treats the second key as the end of the turn. A curve with fewer than two keys has no such
    // key and is left alone.
    const auto moveSecondKey = [&](engine::animation::AnimationCurve& curve,
                                   std::optional<float> value) {
        if (curve.Length() < 2) return;
        engine::animation::Keyframe key = curve.Keys()[1];
        key.time = _savedRotationTime;
        if (value) key.value = *value;
        curve.MoveKey(1, key);
    };
    // The x and y curves keep their end values and take only the new end time, so all three curves
    // finish together.
    moveSecondKey(rotation->xRotationCurve, std::nullopt);
    moveSecondKey(rotation->yRotationCurve, std::nullopt);
    // The wheel turns towards negative z; WheelArrow::PoseAt undoes this with 360 - z.
    moveSecondKey(rotation->zRotationCurve, -angle);
}

// The routine's handle is kept in _spin, through which a new layout can stop it.
void CircularWheelHandler::StartRandomWheel() {
    if (RandomWheelUI* screen = _randomWheelUI.Get()) _spin = screen->CircularSpinRoutine();
}

// Goes by elapsed time and does not listen for the end of the animation. The rotation time must
// therefore already be set by SetRotationCurve for the current landing tile, or the reward state
// would come too early or too late.
engine::Routine RandomWheelUI::CircularSpinRoutine() {
    CircularWheelHandler& handler = _circularWheelHandler;
    handler.SetState(CircularWheelHandler::IDLE_WHEEL_STATE);
    co_await engine::WaitSeconds(std::chrono::duration<double>(handler._waitBeforeWheelTurn));
    // The turn itself is the rotation curves, which the "Turn" state plays.
    handler.SetState(CircularWheelHandler::TURN_WHEEL_STATE);
    co_await engine::WaitSeconds(std::chrono::duration<double>(handler.SavedRotationTime()));
    handler.SetState(CircularWheelHandler::REWARD_WHEEL_STATE);
    RestartConfettis();
    co_await engine::WaitSeconds(std::chrono::duration<double>(_waitAfterRewardTime));
    OnWheelEndCircular();
}

// ---- WheelArrow ----

void WheelArrow::OnOpen() {
    UIFlowComponent::OnOpen();
    const int count = wheel ? wheel->RewardCount() : CircularWheelHandler::NUMBER_OF_WHEEL_ELEMENTS;
    step = 360.0f / float(count);
    // Half a slice, because a tile's centre, not its edge, sits under the arrow at angle 0. With
    // eight rewards the step is 45 and the first edge comes after 22.5 degrees.
    offset = step / 2;
}

RandomWheelUI::ArrowPose WheelArrow::PoseAt(float wheelAngle, float currentArrowAngle) const {
    // While no positive step has been set, the default slice stands in, which also keeps the
    // divisions below from dividing by zero.
    const float slice = step > 0 ? step : STEP;
    float z = std::fmod(wheelAngle, 360.0f);
    // std::fmod keeps the sign of its first argument: a wheel at -100 stays at -100 and becomes
    // 260 here.
    if (z < 0) z += 360;
    // The angle travelled since the edge of the first slice. A wheel at 260 with an offset of 22.5
    // and no arrowOffset gives 22.5 + 100 = 122.5. The clamp keeps a large arrowOffset from
    // producing a negative slice number.
    const float a = std::max((step > 0 ? offset : slice / 2) + (360 - z) - arrowOffset, 0.0f);
    const float b = std::fmod(a, slice);
    const int count = int(std::lround(360.0f / slice));
    RandomWheelUI::ArrowPose pose;
    // For 122.5 and a slice of 45 this is slice 2. At rest z is 0, so the angle is 22.5 + 360 =
    // 382.5 and the division gives 8; the modulo brings that back to slice 0, where the wheel also
    // is just after it starts.
    pose.portion = int(a / slice) % count;
    // Close to the next edge the arrow is pushed up in step with the distance: with a slice of 45,
    // startArrowAngle 10 and maxArrowAngle 30, being 7.5 degrees short gives 30 * (1 - 0.75) =
    // 7.5. Further away in an unchanged slice it falls back by the weight, so 0.2 takes 10 to 8. A
    // slice just entered gives the full angle, even if the wheel skipped the push zone between two
    // updates.
    if (slice - b < startArrowAngle)
        pose.angle = maxArrowAngle * (1 - (slice - b) / startArrowAngle);
    else if (pose.portion == lastPortion || lastPortion == -1)
        pose.angle = currentArrowAngle * (1 - weight);
    else
        pose.angle = maxArrowAngle;
    return pose;
}

void WheelArrow::OnUpdate() {
    if (!wheelTransform) return;
    engine::Transform& arrow = GetTransform();
    float current = arrow.LocalEulerAngles().z;
    // Turns 350 into -10, so that the easing in PoseAt shrinks a small angle towards 0 instead of
    // scaling 350 down through a whole turn.
    if (current > 180) current -= 360;
    const RandomWheelUI::ArrowPose pose = PoseAt(wheelTransform->LocalEulerAngles().z, current);
    arrow.SetLocalEulerAngles({0, 0, pose.angle});
    // -1 means no slice has been seen yet, so the first update gives no haptic tick. lastPortion
    // changes only after PoseAt and this test, since both compare against the old slice.
    if (lastPortion != -1 && pose.portion != lastPortion) RandomWheelManager::OnNewSectionWheel();
    lastPortion = pose.portion;
}

// ---- RandomWheelUI ----

const InventoryAnalyticsParams& RandomWheelUI::rewardedInventoryAnalytics() {
    // Built on the first call and shared from then on, so callers get a reference to one constant
    // set.
    static const InventoryAnalyticsParams params = [] {
        InventoryAnalyticsParams made;
        made.source = WHEEL_SPIN;
        made.resourceId = WHEEL_SPIN;
        made.costType = "Rewarded";
        made.costValue = 1;
        return made;
    }();
    return params;
}

// A horizontal wheel without an item selector is laid out as a circle. SetRandomWheelRewards and
// LaunchWheel make the same test, and all three must agree or the layout read here is not the one
// on screen.
const WheelLayout& RandomWheelUI::Layout() const {
    return _randomWheel && _randomWheel->Type == WheelType::horizontal && _randomItemSelector
               ? _stripLayout
               : _circularWheelHandler.Layout();
}

uiflow::GraphicUITheme* RandomWheelUI::CurrentHorizontalWheelTheme() const {
    return _currentHorizontalWheelTheme.Get();
}

void RandomWheelUI::OnEnable() {
    // Removing before adding keeps a single subscription when the screen is enabled again, as
    // OnDisable detaches only the selector's handler. Two subscriptions would run a button's
    // action twice for one press.
    const auto bind = [this](engine::ui::Button* button, void (RandomWheelUI::*method)()) {
        if (!button) return;
        button->onClick.Remove(this, method);
        button->onClick.Add(this, method);
    };
    bind(spinButton.Get(), &RandomWheelUI::LaunchWheel);
    bind(spinAgainButton.Get(), &RandomWheelUI::RewardedRespin);
    bind(buyRespinButton.Get(), &RandomWheelUI::OnBuyRespin);
    bind(noThanksButton.Get(), &RandomWheelUI::NoThanks);
    if (_randomItemSelector) {
        _randomItemSelector->onLaunchAnimCompleted.Remove(this,
                                                          &RandomWheelUI::OnWheelEndHorizontal);
        _randomItemSelector->onLaunchAnimCompleted.Add(this, &RandomWheelUI::OnWheelEndHorizontal);
    }
}

void RandomWheelUI::OnDisable() {
    if (_randomItemSelector)
        _randomItemSelector->onLaunchAnimCompleted.Remove(this,
                                                          &RandomWheelUI::OnWheelEndHorizontal);
}

// The wait before the payout counts as turning too, so that no new spin can start while the last
// reward is still to be paid.
bool RandomWheelUI::IsTurning() const {
    return _circularWheelHandler.IsTurning() || _end.IsRunning() ||
           (_randomItemSelector && _randomItemSelector->IsSpinning());
}

AdsRewardedCountManager* RandomWheelUI::RewardedCounts() const {
    if (AdsRewardedCountManager* counts = _adsRewardedCountManager.Get()) return counts;
    return AdsRewardedCountManager::Shared();
}

// spinCount gives the phase of the visit: 0 is a fresh wheel with the spin button, 1 follows the
// first spin and offers a respin, and 2 or more means the respin is used and the player can only
// leave.
void RandomWheelUI::Init(std::shared_ptr<RandomWheel> wheel, int32_t spinCount,
                         RandomWheelInitCallbackParams callbackParams) {
    _callbackParams = std::move(callbackParams);
    _didJustSpin = spinCount > 0;
    _spinCount = spinCount;
    _didReSpin = spinCount > 1;
    _respinSource = RespinSource::None;
    _respinGems = 0;
    // An end still waiting would pay out the item that this call is about to replace.
    _end.Stop();
    // A visit draws its reward at its first init; later ones lay the kept wheel out again, the
    // wheel given then naming only the ad counter and the price.
    const std::shared_ptr<RandomWheel> priced = wheel ? wheel : _randomWheel;
    // The pointer is moved from here, which is why priced took its own copy first.
    if (spinCount == 0 || !_randomWheel) _randomWheel = std::move(wheel);
    // The theme is settled before the rewards, because the strip's items are built with
    // _currentHorizontalWheelTheme.
    SetWeeklyTheme();
    if (spinCount == 0) {
        if (confettisHolder) confettisHolder->SetActive(false);
        _circularWheelHandler.Init(*this);
    }
    SetRandomWheelRewards();
    // Past this test _randomWheel is known to be set, since SetRandomWheelRewards leaves _item
    // null without a wheel. LaunchWheel relies on the same link.
    if (!_item) {
        // Nothing left to win: the player can only leave.
        engine::Log::Error("No reward to draw in the wheel " +
                               (_randomWheel ? _randomWheel->WheelId : std::string("(none)")),
                           LOG_EMITTER);
        Show(spinButton.Get(), false);
        Show(spinAgainButton.Get(), false);
        Show(buyRespinButton.Get(), false);
        Show(noThanksButton.Get(), true);
        return;
    }
    if (spinCount == 0) {
        Show(spinButton.Get(), true);
        Show(spinAgainButton.Get(), false);
        Show(buyRespinButton.Get(), false);
        Show(noThanksButton.Get(), false);
        return;
    }
    Show(spinButton.Get(), false);
    const std::string counter = priced ? priced->WheelId : _randomWheel->WheelId;
    const int32_t cost = priced ? priced->GemCostToRespin : _randomWheel->GemCostToRespin;
    AdsRewardedCountManager* counts = RewardedCounts();
    const int32_t adsLeft = counts ? counts->GetRemainingRewarded(counter) : 0;
    // Gems are offered only once the ads have run out, so the two respin buttons never show
    // together. After one spin, two ads left show the ad button and none left show the gem button;
    // after two spins neither shows. A missing counter counts as no ads left.
    if (adsLeft <= 0) {
        Show(spinAgainButton.Get(), false);
        Show(buyRespinButton.Get(), !_didReSpin);
        if (priceGem) {
            priceGem->SetText(std::to_string(cost));
            Currency* gems = Gems();
            // Asks whether the price could be taken off without taking it. The button stays
            // visible when the player is short of gems, as BuyRespin answers that press with a
            // popup. A colour list that is too short leaves the text's colour as it is.
            const bool affordable = gems && gems->CanAddCurrency(-cost);
            const size_t colour = affordable ? 0 : 1;
            if (colour < priceTextColor.size()) priceGem->SetColor(priceTextColor[colour]);
        }
    } else {
        Show(spinAgainButton.Get(), !_didReSpin);
        if (CustomAdsManager* ads = CustomAdsManager::Instance())
            ads->RewardedButtonImpression(SOURCE, counter);
        Show(buyRespinButton.Get(), false);
    }
    Show(noThanksButton.Get(), true);
    if (fadeEffect) fadeEffect->Trigger();
    if (noThanksGraphics) noThanksGraphics->SetColor(engine::render::Color{0, 0, 0, 0});
}

// These buttons are provisional: both respin buttons go on after a spin, and the Init that the
// popup host calls next keeps at most one of them.
void RandomWheelUI::ResetWheel(const EndGameOpenParam& payload) {
    _endGamePayload = payload;
    const bool spun = payload.wheelSpinCount > 0;
    Show(spinButton.Get(), !spun);
    Show(spinAgainButton.Get(), spun);
    Show(buyRespinButton.Get(), spun);
    Show(noThanksButton.Get(), spun);
}

// The wheel's own theme wins, then the weekly theme for a player in master, then the two defaults.
// Only the weekly theme sets the icon prefix.
void RandomWheelUI::SetWeeklyTheme() {
    std::string horizontalName = defaultHorizontalThemeID;
    std::string circularName = defaultCicularThemeID;
    std::string prefix;
    if (_randomWheel && !_randomWheel->ThemeId().empty()) {
        horizontalName = circularName = _randomWheel->ThemeId();
    } else {
        TrophyRoadManager* road = RunningManager<TrophyRoadManager>();
        WeeklyThemeManager* weekly = RunningManager<WeeklyThemeManager>();
        const WeeklyThemePtr theme = weekly ? weekly->WeeklyTheme() : nullptr;
        if (road && road->IsInMaster() && theme && !theme->TagId().empty()) {
            const auto& tags = weeklyThemePrefixIconIndexes;
            const auto at = std::find(tags.begin(), tags.end(), theme->TagId());
            // The tag's position is the sprite's number: the third tag gives "<sprite=2> " before
            // the name. A tag that is not listed gets no icon but still selects its theme.
            if (at != tags.end()) prefix = fmt::format("<sprite={0}> ", at - tags.begin());
            horizontalName = circularName = HORIZONTAL_WHEEL_THEME_PREFIX + theme->TagId();
        }
    }
    const bool horizontal = _randomWheel && _randomWheel->Type == WheelType::horizontal;
    if (horizontal) {
        // A weekly or wheel theme that is not registered falls back to the default by name. The
        // result can still be null, and it is stored either way so that an earlier wheel's theme
        // does not linger.
        _currentHorizontalWheelTheme = ThemeNamed(horizontalName, defaultHorizontalThemeID);
        if (_horizontalGraphicUIThemeApplier && _currentHorizontalWheelTheme)
            _horizontalGraphicUIThemeApplier->ApplyTheme(_currentHorizontalWheelTheme.Get());
    } else if (uiflow::GraphicUITheme* circular = ThemeNamed(circularName, defaultCicularThemeID)) {
        if (_circularThemeApplier) _circularThemeApplier->ApplyTheme(circular);
    }
    if (!wheelDisplayNameText) return;
    if (_currentEvent &&
        _currentEvent->ProgressType() == events::GameEventProgressType::PerkChoice) {
        wheelDisplayNameText->SetText(std::string());
        return;
    }
    // An event's name takes precedence and arrives localised, while the wheel's display name is a
    // key that still has to be translated.
    const std::string name = _currentEvent ? _currentEvent->DisplayInfo().LocalizedEventName()
                             : _randomWheel
                                 ? uiflow::Localize::Translate(_randomWheel->WheelDisplayName)
                                 : std::string();
    wheelDisplayNameText->SetText(prefix + name);
}

// The previous draw is cleared first, so each path that finds no reward leaves _item null, which
// Init and LaunchWheel read as nothing to win.
void RandomWheelUI::SetRandomWheelRewards() {
    _item = nullptr;
    _selectedItem = nullptr;
    _stripLayout = {};
    if (!_randomWheel) {
        if (circularWheelContainer) circularWheelContainer->SetActive(true);
        if (horizontalWheelContainer) horizontalWheelContainer->SetActive(false);
        return;
    }
    if (_randomWheel->Type == WheelType::horizontal && _randomItemSelector) {
        SetRandomWheelRewardsHorizontal();
        return;
    }
    if (circularWheelContainer) circularWheelContainer->SetActive(true);
    if (horizontalWheelContainer) horizontalWheelContainer->SetActive(false);
    _item = _circularWheelHandler.SetRandomWheelRewardsCircular(*_randomWheel);
}

void RandomWheelUI::SetRandomWheelRewardsHorizontal() {
    if (circularWheelContainer) circularWheelContainer->SetActive(false);
    if (horizontalWheelContainer) horizontalWheelContainer->SetActive(true);
    WheelStripLayout strip = StripLayout(*_randomWheel);
    _stripLayout.reward = strip.reward;
    _stripLayout.landingTile = strip.selectedTile;
    _stripLayout.tiles = strip.tiles;
    // Without a reward there is no tile to land on, so _item stays null and Init shows only the
    // way out.
    if (!strip.reward) return;
    _item = ResourceOf(*strip.reward);
    std::vector<std::shared_ptr<randomitemselector::ui::AInitItem>> items;
    for (size_t i = 0; i < strip.tiles.size(); ++i) {
        auto item = std::make_shared<RandomWheelInitItem>(
            strip.tiles[i], wheelItemRewardTemplate, _currentHorizontalWheelTheme,
            evenItemsSpriteId, oddItemsSpriteId, bestItemsSpriteId, strip.tiles[i]->hasGoldTile);
        // Keeps the very object built for the landing tile. The same reward can fill several
        // tiles, so its resource id would not say which one the strip should stop at.
        if (int(i) == strip.selectedTile) _selectedItem = item;
        items.push_back(std::move(item));
    }
    // Both ends included.
    const int total =
        engine::Random::Range(_minTotalNumberOfItemsToDisplay, _maxTotalNumberOfItemsToDisplay + 1);
    _randomItemSelector->Init(items, total);
}

void RandomWheelUI::LaunchWheel() {
    // Catches a second press and an ad callback that arrives while the wheel is still turning or
    // waiting to pay.
    if (!_item || IsTurning()) return;
    ++_spinCount;
    _didJustSpin = true;
    const bool horizontal = _randomWheel->Type == WheelType::horizontal && _randomItemSelector;
    if (horizontal) {
        if (!_selectedItem || !_randomItemSelector->TryLaunchAnim(_selectedItem)) return;
    } else {
        // No draw happens at launch: the curves already point at the reward that the layout chose.
        _circularWheelHandler.StartRandomWheel();
    }
    if (uiflow::SoundManager* sound = Sound()) sound->PlayUIActionSound();
    // All four buttons stay hidden for the whole spin; the next Init decides which come back.
    Show(spinButton.Get(), false);
    Show(spinAgainButton.Get(), false);
    Show(buyRespinButton.Get(), false);
    Show(noThanksButton.Get(), false);
    if (confettisHolder) confettisHolder->SetActive(false);
    if (events::EventBus* bus = events::GameBus())
        bus->DispatchEvent(SpinWheelEvent{_randomWheel->WheelId});
    if (_callbackParams.launchWheelCallback) _callbackParams.launchWheelCallback();
}

void RandomWheelUI::RewardedRespin() {
    // A respin needs a spin before it and a reward already laid out for it, which the Init after
    // the first spin has drawn.
    if (!_didJustSpin || _didReSpin || !_randomWheel || !_item) return;
    CustomAdsManager* ads = CustomAdsManager::Instance();
    if (!ads) return;
    pellwick::ads::ContextMap context;
    context["rewarded_inventory_analytics"] = std::string(WHEEL_SPIN);
    // The ad can outlast this screen, so the callback holds a reference that it checks instead of
    // a bare pointer.
    const engine::Ref<RandomWheelUI> self = this;
    ads->LaunchRewarded(
        SOURCE, _randomWheel->WheelId,
        [self](const std::string&) {
            if (RandomWheelUI* screen = self.Get()) screen->RewardedCallback();
        },
        std::move(context));
}

void RandomWheelUI::RewardedCallback() {
    // Checked again because time has passed since the button was pressed; a second callback or a
    // gem respin may have used up the respin.
    if (_didReSpin) return;
    _didReSpin = true;
    _respinSource = RespinSource::Rewarded;
    if (AdsRewardedCountManager* counts = RewardedCounts()) {
        const std::string& key = _randomWheel->WheelId;
        // The count goes down here, when the ad's callback arrives, and not at the press, so an ad
        // that never reports back costs nothing.
        counts->SetRemainingRewarded(key, counts->GetRemainingRewarded(key) - 1);
    }
    LaunchWheel();
}

bool RandomWheelUI::BuyRespin() {
    if (!_didJustSpin || _didReSpin || !_randomWheel || !_item) return false;
    // Setting this before the checks has no effect if one fails, because the source is read only
    // when _didReSpin is true.
    _respinSource = RespinSource::Gems;
    const int32_t cost = _randomWheel->GemCostToRespin;
    if (!InventoryManager::IsSpendableAmount(cost, "a respin of " + _randomWheel->WheelId))
        return false;
    Currency* gems = Gems();
    InventoryManager* inventory = InventoryManager::Instance();
    // Affordability is tested now, but the gems are taken later in SpendRespinGems.
    if (!gems || !inventory || !gems->CanAddCurrency(-cost)) {
        if (uiflow::SoundManager* sound = Sound()) sound->PlayUIFailSound();
        OpenIfConfigured(UIIds::PopupNotEnoughGemEventVariant);
        return false;
    }
    // Only a race's result has an end-of-race champ to refresh.
    if (_endGamePayload) WheelEndOfRace::RefreshChamp();
    _didReSpin = true;
    // The gems go with the spin's reward, in its commit: a game stopped while the wheel turns
    // never keeps the gems spent without the reward.
    _respinGems = cost;
    LaunchWheel();
    return true;
}

void RandomWheelUI::SpendRespinGems() {
    // Reads the price and zeroes it in one step, so a second call cannot charge again. A free or
    // ad spin leaves it at 0 and returns below.
    const int32_t cost = std::exchange(_respinGems, 0);
    InventoryManager* inventory = InventoryManager::Instance();
    if (cost <= 0 || !inventory || !_randomWheel) return;
    RewardsVisibilityParams spend;
    spend.hideResourcePackAnalytics = true;
    InventoryAnalyticsParams analytics;
    analytics.location = _randomWheel->WheelId;
    analytics.source = FORTUNE_WHEEL_SOURCE;
    analytics.costType = "Gems";
    analytics.costValue = float(cost);
    // Spending is a grant of a negative amount: a price of 50 adds -50 of the currency.
    inventory->AddResourceToInventory(
        InventoryResourceFactory::ResourceFromResourceId("currency_hardcurrency", -cost), spend,
        analytics);
}

void RandomWheelUI::NoThanks() {
    // Forgets the screens queued for reopening, so that leaving does not bring one of them back.
    RewardManager::ClearUIConfigsToReopen();
    // A caller that supplied this callback decides where the player goes next, so the default way
    // back to the events page is skipped.
    if (_callbackParams.leaveWheelCallback) {
        _callbackParams.leaveWheelCallback();
        return;
    }
    CloseIfOpen(UIIds::EventProgressionPopup);
    OpenIfConfigured(UIIds::EventsPage);
}

void RandomWheelUI::RestartConfettis() {
    if (!confettisHolder) return;
    confettisHolder->SetActive(true);
    for (engine::render::ParticleSystem* particles :
         confettisHolder->GetComponentsInChildren<engine::render::ParticleSystem>()) {
        // Clearing first makes the burst start afresh instead of adding to particles left from the
        // last one.
        particles->Clear();
        particles->Play();
    }
}

void RandomWheelUI::OnWheelEndHorizontal() {
    RestartConfettis();
    OnWheelEnd();
}

// The confetti is already running here, as CircularSpinRoutine starts it together with the reward
// state.
void RandomWheelUI::OnWheelEndCircular() { OnWheelEnd(); }

// Keeping the routine in _end makes IsTurning true until the payout and lets Init cancel it.
void RandomWheelUI::OnWheelEnd() { _end = EndAfterRealDelay(); }

engine::Routine RandomWheelUI::EndAfterRealDelay() {
    co_await engine::WaitRealtime(std::chrono::duration<double>(_waitAfterRewardTime));
    OnWheelEndPostDelay();
}

// Settles the spin in a fixed order: work out what it cost, hold the saves, take the gems, queue
// the screens to come back to, and grant the reward last. With an end-of-spin callback it stops
// after the gems.
void RandomWheelUI::OnWheelEndPostDelay() {
    WheelEndOfRace::WheelEnds();
    const char* costType = "Free";
    if (_didReSpin) {
        if (_respinSource == RespinSource::Gems) costType = "Gems";
        if (_respinSource == RespinSource::Rewarded) costType = "Rewarded";
    } else if (_endGamePayload) {
        // Only the first spin is counted here. The payload goes from 0 to 1 and travels back with
        // the race's result, which is how the reopened wheel knows to offer the respin.
        ++_endGamePayload->wheelSpinCount;
    }
    InventoryAnalyticsParams analytics;
    analytics.location = _randomWheel->WheelId;
    analytics.source = FORTUNE_WHEEL_SOURCE;
    analytics.costType = costType;
    analytics.costValue = 0;
    // Only a gem respin reports a price; free and ad spins keep 0 and differ by their cost type.
    if (_didReSpin && _respinSource == RespinSource::Gems)
        analytics.costValue = float(_randomWheel->GemCostToRespin);
    // The respin's gems and the reward are two grants saved as one.
    std::optional<GrantSaveHold> hold;
    // The hold must exist before the gems are spent, and it lasts until this function returns on
    // either path, so it also spans the callback. It is optional because there may be no inventory
    // manager to take it from.
    if (InventoryManager* inventory = InventoryManager::Instance())
        hold.emplace(inventory->HoldGrantSaves());
    SpendRespinGems();
    if (_callbackParams.endOfSpinCallback) {
        // The reward and its analytics go to the caller, and nothing is granted or reopened here.
        // A gem respin has already been charged by this point.
        _callbackParams.endOfSpinCallback(_item, analytics);
        return;
    }
    // Back to the race's result to spin again, or to the events once the respin is used.
    if (_didReSpin) {
        RewardManager::AddUIConfigToReopen(UIIds::EventsPage);
    } else if (_endGamePayload) {
        RewardManager::AddUIConfigToReopen(UIIds::EndGameView,
                                           uiflow::Payload::Of(*_endGamePayload));
    } else {
        // Opened outside a race's result: the wheel's own popup comes back for the respin.
        EndGameOpenParam again;
        // Not being in the main league makes the popup host look up the current event again, so
        // the reopened popup shows that event's wheel and title.
        again.isMainLeague = false;
        // After the first spin this is 1, which Init takes as the phase that offers a respin.
        again.wheelSpinCount = _spinCount;
        RewardManager::AddUIConfigToReopen(UIIds::EventProgressionPopup,
                                           uiflow::Payload::Of(again));
    }
    CloseIfOpen(UIIds::EventProgressionPopup);
    if (UIFlowManager::ConfigsSet() && UIFlowManager::IsOpened(UIIds::EndGameView))
        UIFlowManager::RemoveElement(UIIds::EndGameView);
    RewardsVisibilityParams shown;
    shown.addRewards = shown.showRewards = true;
    // _item cannot be null here, since LaunchWheel refuses to start without one. The inventory
    // gets a clone and the screen keeps its own.
    if (InventoryManager* inventory = InventoryManager::Instance())
        inventory->AddResourceToInventory(_item->Clone(), shown, analytics);
}

// ---- RandomWheelPopupHost ----

void RandomWheelPopupHost::OnOpen(const uiflow::Payload& payload) {
    UIFlowComponent::OnOpen(payload);
    RandomWheelUI* screen = randomWheelUI.Get();
    if (!screen) return;
    const EndGameOpenParam* param = payload.TryAs<EndGameOpenParam>();
    // The result of an event race lays the wheel out itself.
    if (param && param->currentGameEvent) return;
    const int32_t spinCount = param ? param->wheelSpinCount : 0;
    // Opened without a payload, the screen must forget any earlier race's result, because a kept
    // one would decide where the end of the spin leads.
    if (param)
        screen->ResetWheel(*param);
    else
        screen->ClearEndGamePayload();
    // After an event race, the wheel that the event's level pays.
    std::shared_ptr<events::AGameEvent> gameEvent;
    if (param && !param->isMainLeague) {
        if (auto* center = events::EventCenterManager::Instance())
            gameEvent = center->CurrentGameEvent();
    }
    // Set before Init, whose SetWeeklyTheme reads the event for the title. A null event clears the
    // one from an earlier opening.
    screen->SetCurrentEvent(gameEvent);
    // The configured id is the default. A level whose reward type is a wheel names it directly;
    // any other level is tried as a leaderboard reward. The lookup writes to a separate string, so
    // a failed one leaves this id untouched.
    std::string shown = wheelId;
    if (const auto level = gameEvent ? gameEvent->CurrentEventLevel() : nullptr) {
        std::string fromBoard;
        if (level->RewardType == events::RewardType::Wheel)
            shown = level->RawRewardId();
        else if (LeaderboardRewardManager::TryGetLeaderboardWheel(level->RawRewardId(), fromBoard,
                                                                  1))
            shown = fromBoard;
    }
    // An id that is not in the table still opens a wheel, as GetWheelById falls back to the first
    // one. After a spin, Init keeps the wheel it already has and takes only the counter and the
    // price from this one.
    screen->Init(RandomWheelManager::GetWheelById(shown), spinCount);
}

// ---- Registration ----

REGISTER_TYPE(CircularWheelHandler) {
    type.FullName("Game.Rewards.CircularWheelHandler");
    type.Field("_waitBeforeWheelTurn", &CircularWheelHandler::_waitBeforeWheelTurn,
               engine::Optional);
    type.Field("_minimumTurns", &CircularWheelHandler::_minimumTurns, engine::Optional);
    type.Field("_timePerTurn", &CircularWheelHandler::_timePerTurn, engine::Optional);
    type.Field("_rotationCurveBehaviour", &CircularWheelHandler::_rotationCurveBehaviour,
               engine::Optional);
    // The one field of this type not marked optional: the tiles have nowhere to appear without
    // these displays.
    type.Field("_wheelRewards", &CircularWheelHandler::_wheelRewards);
    type.Field("_mainRewardDisplay", &CircularWheelHandler::_mainRewardDisplay, engine::Optional);
    type.Field("_uiStateMachine", &CircularWheelHandler::_uiStateMachine, engine::Optional);
}

REGISTER_TYPE(RandomWheelUI, engine::Behaviour) {
    type.FullName("Game.Rewards.RandomWheelUI");
    type.Field("_randomItemSelector", &RandomWheelUI::_randomItemSelector, engine::Optional);
    type.Field("wheelItemRewardTemplate", &RandomWheelUI::wheelItemRewardTemplate,
               engine::Optional);
    type.Field("eventRewardUITemplate", &RandomWheelUI::eventRewardUITemplate, engine::Optional);
    type.Field("_waitAfterRewardTime", &RandomWheelUI::_waitAfterRewardTime, engine::Optional);
    type.Field("_minTotalNumberOfItemsToDisplay", &RandomWheelUI::_minTotalNumberOfItemsToDisplay,
               engine::Optional);
    type.Field("_maxTotalNumberOfItemsToDisplay", &RandomWheelUI::_maxTotalNumberOfItemsToDisplay,
               engine::Optional);
    type.Field("wheelDisplayNameText", &RandomWheelUI::wheelDisplayNameText, engine::Optional);
    type.Field("weeklyThemePrefixIconIndexes", &RandomWheelUI::weeklyThemePrefixIconIndexes,
               engine::Optional);
    type.Field("defaultHorizontalThemeID", &RandomWheelUI::defaultHorizontalThemeID,
               engine::Optional);
    type.Field("defaultCicularThemeID", &RandomWheelUI::defaultCicularThemeID, engine::Optional);
    type.Field("evenItemsSpriteId", &RandomWheelUI::evenItemsSpriteId, engine::Optional);
    type.Field("oddItemsSpriteId", &RandomWheelUI::oddItemsSpriteId, engine::Optional);
    type.Field("bestItemsSpriteId", &RandomWheelUI::bestItemsSpriteId, engine::Optional);
    type.Field("spinButton", &RandomWheelUI::spinButton, engine::Optional);
    type.Field("spinAgainButton", &RandomWheelUI::spinAgainButton, engine::Optional);
    type.Field("noThanksButton", &RandomWheelUI::noThanksButton, engine::Optional);
    type.Field("confettisHolder", &RandomWheelUI::confettisHolder, engine::Optional);
    type.Field("_horizontalGraphicUIThemeApplier", &RandomWheelUI::_horizontalGraphicUIThemeApplier,
               engine::Optional);
    type.Field("_circularThemeApplier", &RandomWheelUI::_circularThemeApplier, engine::Optional);
    type.Field("priceGem", &RandomWheelUI::priceGem, engine::Optional);
    type.Field("buyRespinButton", &RandomWheelUI::buyRespinButton, engine::Optional);
    type.Field("priceTextColor", &RandomWheelUI::priceTextColor, engine::Optional);
    type.Field("fadeEffect", &RandomWheelUI::fadeEffect, engine::Optional);
    type.Field("noThanksGraphics", &RandomWheelUI::noThanksGraphics, engine::Optional);
    type.Field("circularWheelContainer", &RandomWheelUI::circularWheelContainer, engine::Optional);
    // Stored as a nested object whose own fields are registered above.
    type.Field("_circularWheelHandler", &RandomWheelUI::_circularWheelHandler);
    type.Field("horizontalWheelContainer", &RandomWheelUI::horizontalWheelContainer,
               engine::Optional);
    type.Field("_adsRewardedCountManager", &RandomWheelUI::_adsRewardedCountManager,
               engine::Optional);
}

REGISTER_TYPE(WheelArrow, uiflow::UIFlowComponent) {
    type.FullName("Game.Rewards.WheelArrow");
    type.Field("wheel", &WheelArrow::wheel, engine::Optional);
    type.Field("wheelTransform", &WheelArrow::wheelTransform, engine::Optional);
    type.Field("weight", &WheelArrow::weight, engine::Optional);
    type.Field("maxArrowAngle", &WheelArrow::maxArrowAngle, engine::Optional);
    type.Field("startArrowAngle", &WheelArrow::startArrowAngle, engine::Optional);
    type.Field("arrowOffset", &WheelArrow::arrowOffset, engine::Optional);
}

REGISTER_TYPE(RandomWheelPopupHost, uiflow::UIFlowComponent) {
    type.FullName("Game.Rewards.RandomWheelPopupHost");
    // Not marked optional, as OnOpen does nothing without the screen. The wheel id may be left
    // out, since an event's level or the first wheel of the table can supply one.
    type.Field("randomWheelUI", &RandomWheelPopupHost::randomWheelUI);
    type.Field("wheelId", &RandomWheelPopupHost::wheelId, engine::Optional);
}

}  // namespace game::rewards
