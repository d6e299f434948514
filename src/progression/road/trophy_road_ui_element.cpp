/*
 * Fills, animates and recycles the cells of the trophy road list, together with the race card each
 * cell can show. A cell gets its pool and menu through Init, then SetData spreads one level's data
 * over the race card, gauges, rewards, event or feature card, theme and height. ShowRace, the
 * gauge setters and the Trigger methods change the filled cell afterwards, and Update moves the
 * gauge towards its target. Reset hands back pooled cards, destroys the feature copy and stops
 * running routines, so it has to run before a cell is filled again. GetSupposedHeight predicts a
 * cell's height from data alone, following the same steps as LayOut.
 */
#include "progression/road/trophy_road_ui_element.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/animation/animator.h"
#include "engine/animation/tween.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/slider.h"
#include "inventory/resources/resource_kinds.h"
#include "progression/road/race_preview_manager.h"
#include "progression/road/road_screen_math.h"
#include "progression/road/trophy_road_menu.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "progression/trophyroad/weekly/weekly_theme.h"
#include "progression/trophyroad/weekly/weekly_theme_manager.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "services/logging/zem_log.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/widgets/curve_behaviours.h"

namespace game {

namespace {

// The smoothing time of the trophy gauge, in seconds.
constexpr float SLIDER_SMOOTH_TIME = 0.02f;

RaceManager* Races() { return RunningManager<RaceManager>(); }

// Replaces the alpha and keeps the red, green and blue already on the graphic; a null graphic is
// ignored.
void SetAlpha(engine::ui::Graphic* graphic, float alpha) {
    if (!graphic) return;
    engine::render::Color color = graphic->GetColor();
    color.a = alpha;
    graphic->SetColor(color);
}

/// A level's event card shows unless a new feature's card takes its place; a feature that has no
/// card leaves the event its card.
bool ShowsEventCard(const TrophyRoadUiElementData& data) {
    return data.hasEvent && !(data.hasNewFeature && data.newFeatureTemplate);
}

// A reference that is not set is skipped, so callers can switch optional parts of a template
// without testing each one.
void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

template <class T>
void SetActive(const engine::Ref<T>& component, bool active) {
    if (component) component->GetSceneObject().SetActive(active);
}

}  // namespace

// ---- RaceHolderUi ----

void RaceHolderUi::SetRaceInformations(const TrophyRoadLevelPtr& level, const std::string& raceName,
                                       bool getWeeklyTex) {
    // Stores the race and its pictures but leaves the choice between picture, flag and lock to
    // ToggleAlpha, which reads `_currentRace` and `_previewTexture` and so has to be called after
    // this. A null level, an absent race manager or an unknown race id leaves the previously
    // stored race in place.
    if (!level) return;
    auto* manager = RoadScreenManager();
    TrophyRoadLevelPtr current = level;
    // The level is looked up again by its index, so the race id comes from the level the manager
    // holds at that position now, which may be another object than the one passed in.
    if (manager) current = manager->GetTrophyRoadLevelFromIndex(manager->GetLevelIndex(level));
    RaceManager* races = Races();
    if (!races) return;  // no race catalogue to show from (tools, benchmarks)
    std::shared_ptr<ARace> race;
    if (!races->TryGetRaceFromId(current->RaceId(), race) || !race) {
        pellwick::logging::ZemLog::Error("TrophyRoadManager",
                                         "Could not find any race with id " + current->RaceId());
        return;
    }
    _currentRace = race;
    // The name shows even while a generated race has no rendered preview yet.
    if (_raceNameLabel) _raceNameLabel->SetText(raceName);
    // A custom race names its picture directly, and the same sprite goes to both the unlocked and
    // the locked image. An empty name keeps whatever sprite is already there.
    if (auto* custom = dynamic_cast<CustomRace*>(race.get())) {
        const std::string preview = custom->Preview();
        if (_raceImage && !preview.empty()) _raceImage->SetSprite(preview);
        if (_racePreviewImage && !preview.empty()) _racePreviewImage->SetSprite(preview);
    } else {
        // Only the levels around the player have a rendered picture; the others, and a picture
        // no frame has drawn yet, keep their flag or lock (`ToggleAlpha`).
        std::shared_ptr<engine::render::Texture> texture;
        RacePreviewManager* previews = RacePreviewManager::Instance();
        const bool found =
            previews && (getWeeklyTex ? previews->TryGetWeeklyPreviewTexture(*current, texture)
                                      : previews->TryGetPreviewTexture(*current, texture));
        // The texture is kept only once a frame has drawn it. Otherwise this becomes null, which
        // clears the preview image and makes ToggleAlpha fall back to the flag or lock.
        _previewTexture =
            found && texture && previews->IsPictureDrawn(*texture) ? texture : nullptr;
        if (previewImage) previewImage->SetTexture(_previewTexture);
        if (!found) return;
    }
    if (_raceNameLabel) _raceNameLabel->SetText(raceName);
}

// `isMain` picks the first entry of the alpha and colour lists and any other card takes the
// second; a list with fewer than two entries leaves that property as it was. Exactly one of the
// three pictures ends up active: the rendered preview, the unlocked image or the locked image.
void RaceHolderUi::ToggleAlpha(bool isMain, bool isUnlocked) {
    if (_backgroundCanvasGroup && _alphas.size() >= 2)
        _backgroundCanvasGroup->SetAlpha(isMain ? _alphas[0] : _alphas[1]);
    // A generated race shows its rendered preview; a card without a preview picture shows it
    // as any other race, flag or lock, rather than an empty card.
    const bool runtime = dynamic_cast<RuntimeRace*>(_currentRace.get()) != nullptr &&
                         previewImage && _previewTexture;
    if (runtime) {
        SetActive(_raceImage, false);
        SetActive(_racePreviewImage, false);
        SetActive(previewImage, true);
        SetActive(previewMask, isUnlocked);
        // The dark layer over a rendered preview is fully clear only on the unlocked main card. A
        // locked card, or an unlocked one that is not the main card, gets black at half opacity.
        if (racePreviewBackgroundImage)
            racePreviewBackgroundImage->SetColor({0, 0, 0, isUnlocked && isMain ? 0.0f : 0.5f});
        SetActive(_raceNameLabel, isUnlocked);
        return;
    }
    if (isUnlocked) {
        if (_raceImage && _svgColors.size() >= 2)
            _raceImage->SetColor(isMain ? _svgColors[0] : _svgColors[1]);
        SetActive(_raceImage, true);
        SetActive(_racePreviewImage, false);
    } else {
        SetActive(_raceImage, false);
        SetActive(_racePreviewImage, true);
    }
    SetActive(previewImage, false);
    // The name of a locked race stays hidden, as in the preview branch above.
    SetActive(_raceNameLabel, isUnlocked);
}

void RaceHolderUi::ApplyTheme(const std::string& themeName) {
    if (_themeApplier) _themeApplier->ApplyThemeNamed(themeName);
}

// Returns a reference, so the empty fallback is static: it has to outlive the call when the card
// has no race image.
const std::string& RaceHolderUi::RaceSprite() const {
    static const std::string none;
    return _raceImage ? _raceImage->SpriteName() : none;
}

// ---- TrophyRoadUiElement: creation and filling ----

void TrophyRoadUiElement::Awake() {
    // Both sliders serve as gauges, so the player must not be able to drag them.
    if (trophySlider) trophySlider->SetInteractable(false);
    if (maxTrophySlider) maxTrophySlider->SetInteractable(false);
    if (!_animation) _animation = GetComponent<engine::animation::ClipPlayer>();
}

// Has to precede SetData: without a pool SetRewardUiElements creates no cards, and without a menu
// BumpRoutine does not wait for the opening to finish.
void TrophyRoadUiElement::Init(RewardUiPool* rewardUiPool, TrophyRoadMenu* trophyRoadMenu) {
    _rewardUiPool = rewardUiPool;
    _trophyRoadMenu = trophyRoadMenu;
}

TrophyRoadManager* TrophyRoadUiElement::Manager() const { return RoadScreenManager(); }

// Eases the shown gauge value towards `_sliderTarget`, carrying `_sliderVelocity` from frame to
// frame so a target that changes midway does not cause a jerk.
void TrophyRoadUiElement::Update() {
    if (!trophySlider) return;
    // Critically damped approach to the target over the smoothing time.
    const float current = trophySlider->Value();
    if (current == _sliderTarget) return;
    const float dt = static_cast<float>(engine::Clock::DeltaTime());
    const float omega = 2.0f / SLIDER_SMOOTH_TIME;
    const float x = omega * dt;
    // This polynomial approximates exp(-x) and keeps the step stable on long frames. With omega
    // 100 and a frame of 1/60 s, x is about 1.67 and decay about 0.197, so a gauge at rest on 0
    // with target 1 moves to about 0.48 in its first frame.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - _sliderTarget;
    const float temp = (_sliderVelocity + omega * change) * dt;
    _sliderVelocity = (_sliderVelocity - omega * temp) * decay;
    float next = _sliderTarget + (change + temp) * decay;
    // The approach only ever gets closer, so the last 1e-4 is closed by a snap. Clearing the
    // velocity makes the next movement start from rest.
    if (std::fabs(next - _sliderTarget) < 1e-4f) {
        next = _sliderTarget;
        _sliderVelocity = 0;
    }
    trophySlider->SetValueWithoutNotify(next);
}

// With smoothing, only the target changes and Update does the moving. Without it the value jumps
// at once and the velocity is dropped, so a reused cell does not sweep from its former level's
// value or overshoot the new one.
void TrophyRoadUiElement::SetSliderTarget(float value, bool smoothed) {
    _sliderTarget = value;
    if (smoothed || !trophySlider) return;
    _sliderVelocity = 0;
    trophySlider->SetValueWithoutNotify(value);
}

// Fills the cell for one level; the previous level's data is needed for the height shifter on that
// side. Reward cards are appended and the feature copy is overwritten, so a cell that was already
// filled needs Reset first. The order matters, as later steps read the fields set by earlier ones.
void TrophyRoadUiElement::SetData(const TrophyRoadUiElementData& data,
                                  const TrophyRoadUiElementData& previousData) {
    _data = data;
    _prevData = previousData;
    _index = data.index;
    // Comes after `_data` is stored because ShowRace reads it for the event card and layout. The
    // race starts hidden and appears through a later ShowRace call.
    ShowRace(false, false);
    // Chooses the text that SetNextTrophyCount writes to and the gauge setter fades, so it has to
    // come before both.
    SetIsSubLeagueLevel(data.nextLevelIsSubLeague);
    if (data.nextLevelIsSubLeague) SetSubLeagueIcon(data.subLeagueIcon);
    _isCurrentLevel = data.isCurrentLevel;
    SetRaceInformations(data.trophyRoadLevel, data.raceName);
    // The gauge maps a quantity between the starting and next counts, so both must be set before
    // either slider is filled.
    _startingTrophyCount = data.startingTrophiesValue;
    SetNextTrophyCount(data.nextStepTrophiesValue);
    SetRewardUiElements(data.rewardItems, data.areRewardsObtained, data.havingNextReward);
    SetTrophySliderFromTrophyQuantity(data.currentTrophiesValue, false, false);
    SetMaxTrophySliderFromTrophyQuantity(data.maxTrophiesValue);
    const bool feature = data.hasNewFeature && data.newFeatureTemplate;
    SetActive(eventUiElementHolder, ShowsEventCard(data));
    if (ShowsEventCard(data)) SetEvent(data);
    if (feature) SetNewFeature(data);
    // Has to follow the creation of the reward cards, since it darkens the ones already listed. A
    // level starting at 200 is dark for a player with 150 trophies and lit from exactly 200.
    TriggerDarken(data.currentTrophiesValue < data.startingTrophiesValue);
    // SwapRoutine leaves the race container shifted sideways; this brings it back to x 0 and keeps
    // its vertical place in the stack.
    if (raceUIElementHolder)
        raceUIElementHolder->SetAnchoredPosition({0, raceUIElementHolder->AnchoredPosition().y});
    ApplyElementTheme();
    // Holding the routine in a member lets Reset stop it when the cell is recycled.
    if (data.shouldTriggerBumpDisplayAnim) _bump = BumpRoutine();
    SetActive(nextRaceHolder, false);
    for (const auto& container : tournamentOnlyContainers) SetActive(container, false);
    // Runs last because the cards switched on or off above change the stacked height.
    LayOut();
}

// The theme is normally that of the level's own league. The weekly theme's tag replaces it only
// when the player's current league, this level's league and the weekly league are all the same, so
// a weekly league the player is not in keeps its plain look. Without a manager or a league the
// cell keeps the theme it had.
void TrophyRoadUiElement::ApplyElementTheme() {
    TrophyRoadManager* manager = Manager();
    if (!manager || !_data.currentLeague) return;
    std::string themeId = _data.currentLeague->LeagueId();
    const LeaguePtr weekly = WeeklyLeagueOf(*manager);
    WeeklyThemeManager* weeklyThemes = manager->GetWeeklyThemeManager();
    if (weekly && weeklyThemes && weeklyThemes->WeeklyTheme() &&
        SameLeague(manager->GetCurrentLeague(), _data.currentLeague) &&
        SameLeague(_data.currentLeague, weekly))
        themeId = weeklyThemes->WeeklyTheme()->TagId();
    if (raceHolder) raceHolder->ApplyTheme(THEME_PREFIX + themeId);
    if (graphicUIThemeApplier) graphicUIThemeApplier->ApplyThemeNamed(THEME_PREFIX + themeId);
}

// The shifters take their heights first because the stacker positions the elements from them. The
// cell then takes the stacked height, but never less than `normalHeight`, and its width is
// untouched. Without a stacker the cell's size stays as it is.
void TrophyRoadUiElement::LayOut() {
    if (nextHeightShifter) nextHeightShifter->UpdateHeight(_data);
    if (prevheightShifter) prevheightShifter->UpdateHeight(_prevData);
    if (!elementsStacker) return;
    elementsStacker->ComputePositions();
    const float height = std::max(elementsStacker->RectTransform().SizeDelta().y, normalHeight);
    RectTransform().SetSizeDelta({RectTransform().SizeDelta().x, height});
}

// The count is stored even when there is no text to show it, since the gauge and the quantity
// label depend on it.
void TrophyRoadUiElement::SetNextTrophyCount(int32_t count) {
    _nextTrophyCount = count;
    if (!_targetTrophyText) return;
    _targetTrophyText->SetText(fmt::format("{0}", count));
    _targetTrophyText->GetSceneObject().SetActive(true);
}

// Shows one of the two milestone designs and points `_targetTrophyText` at the matching text, so
// the count and its fading reach the visible one.
void TrophyRoadUiElement::SetIsSubLeagueLevel(bool isSubLeagueLevel) {
    SetActive(defaultTargetTrophyMilestone, !isSubLeagueLevel);
    SetActive(subLeagueTargetTrophyMilestone, isSubLeagueLevel);
    _targetTrophyText = isSubLeagueLevel ? subLeagueTargetTrophyText : defaultTargetTrophyText;
}

// An empty sprite name keeps the icon already shown.
void TrophyRoadUiElement::SetSubLeagueIcon(const std::string& sprite) {
    if (subLeagueIcon && !sprite.empty()) subLeagueIcon->SetSprite(sprite);
}

void TrophyRoadUiElement::SetRaceInformations(const TrophyRoadLevelPtr& level,
                                              const std::string& raceName) {
    if (raceHolder) raceHolder->SetRaceInformations(level, raceName, false);
}

// ---- Reward, event and feature cards ----

void TrophyRoadUiElement::SetRewardUiElements(const std::vector<ResourcePtr>& items, bool collected,
                                              bool highlighted) {
    // A level with an event, or one followed by a league, gets no reward cards. The test reads
    // `_data`, not a parameter, so SetData must have stored it already.
    if (_data.hasEvent || _data.nextLevelIsLeague || !_rewardUiPool || !rewardUiElementHolder)
        return;
    for (const ResourcePtr& item : items) {
        TrophyRoadRewardUiElement& card = _rewardUiPool->Get(rewardUiElementHolder.Get());
        card.SetIsCollected(collected);
        card.SetIsHighlighted(highlighted);
        // A null item hides the displayer, yet its card still joins the list, so Reset returns it
        // to the pool as well.
        HandleAndDisplayReward(card.ResourceDisplayer(), item);
        if (std::dynamic_pointer_cast<SkinInventoryResource>(item)) {
            card.SetSkinState();
        } else if (std::dynamic_pointer_cast<EmojiInventoryResource>(item)) {
            card.SetEmojiState();
        } else {
            card.SetDefaultRewardState();
        }
        // A pooled card can arrive with the position and scale of its last use, so both are set
        // again under the new parent.
        auto& rect = static_cast<engine::ui::RectTransform&>(card.GetTransform());
        rect.SetAnchoredPosition({0, 0});
        rect.SetLocalScale({1, 1, 1});
        _displayedRewards.emplace_back(&card);
    }
}

// Also serves the event card. The displayers it fills are collected until Reset; one given a null
// item is hidden and not collected.
void TrophyRoadUiElement::HandleAndDisplayReward(RoadRewardView* displayer,
                                                 const ResourcePtr& item) {
    if (!displayer) return;
    if (!item) {
        displayer->Hide();
        return;
    }
    displayer->GetSceneObject().SetActive(true);
    displayer->Set(item);
    _resourceDisplayers.emplace_back(displayer);
}

void TrophyRoadUiElement::SetEvent(const TrophyRoadUiElementData& data) {
    if (!eventUiElement) return;
    auto& rect = static_cast<engine::ui::RectTransform&>(eventUiElement->GetTransform());
    rect.SetLocalPosition({0, 0, 0});
    rect.SetAnchoredPosition({0, 0});
    eventUiElement->Init(data);
    // The event card shows its best reward through the same path as an ordinary reward card.
    HandleAndDisplayReward(eventUiElement->ResourceDisplayer(),
                           data.linkedEvent.bestRewardResource);
}

void TrophyRoadUiElement::SetNewFeature(const TrophyRoadUiElementData& data) {
    if (!rewardUiElementHolder || !data.newFeatureTemplate) return;
    // The feature card is a fresh copy of its template rather than a pooled object, so this cell
    // has to destroy it, which Reset does. The copy is activated explicitly in case the template
    // is kept inactive.
    auto& copy = engine::SceneObject::Instantiate(data.newFeatureTemplate->GetSceneObject(),
                                                  rewardUiElementHolder.Get());
    copy.GetTransform().SetLocalPosition({0, 0, 0});
    copy.SetActive(true);
    _newFeatureUiElement = copy.GetComponent<NewFeatureUiElement>();
    if (_newFeatureUiElement) _newFeatureUiElement->SetFeature(data);
}

// ---- Darken, unlock, complete ----

void TrophyRoadUiElement::TriggerDarken(bool darken) {
    if (darkenBgCanvasGroup) darkenBgCanvasGroup->SetAlpha(darken ? 1.0f : 0.0f);
    for (const auto& card : _displayedRewards)
        if (card) card->SetIsDarken(darken);
}

void TrophyRoadUiElement::TriggerUnlock() { TriggerDarken(false); }

// Marks the cards as collected and removes their highlight without touching `_data`; the next
// SetData decides their state again from its own data.
void TrophyRoadUiElement::TriggerComplete() {
    for (const auto& card : _displayedRewards) {
        if (!card) continue;
        card->SetIsCollected(true);
        card->SetIsHighlighted(false);
    }
    if (_newFeatureUiElement) _newFeatureUiElement->SetIsCollected(true);
}

// ---- Trophy gauge and label ----

float TrophyRoadUiElement::GetTrophySliderValue(int32_t q) const {
    // Uses the data generator's own mapping, so gauge values computed here agree with the ones
    // computed there.
    return TrophyRoadUiElementDataGenerator::GetTrophySliderValue(_startingTrophyCount,
                                                                  _nextTrophyCount, q);
}

// Sets the gauge and also decides whether this cell carries the moving quantity label.
// `forceDisplay` makes it carry the label whatever the quantity.
void TrophyRoadUiElement::SetTrophySliderFromTrophyQuantity(int32_t q, bool smoothed,
                                                            bool forceDisplay) {
    const float progress = GetTrophySliderValue(q);
    // A template without curve keys uses the linear progress as it is.
    const float value =
        sliderFillCurve.Keys().empty() ? progress : sliderFillCurve.Evaluate(progress);
    SetSliderTarget(value, smoothed);
    // The target count is half transparent until reached: with a target of 200 it is faded at 150
    // and opaque at 200.
    SetAlpha(_targetTrophyText.Get(), q < _nextTrophyCount ? 0.5f : 1.0f);
    TrophyRoadManager* manager = Manager();
    const int32_t maxGenerated = manager ? manager->MaxTrophiesGeneratedLevel() : 0;
    // The upper bound is exclusive so that two neighbours do not both claim a shared boundary.
    // With levels 100 to 200 and 200 to 300 below a generated maximum of 1000, a quantity of 200
    // belongs to the second. At 1000 or more there is no next level to take over, so the upper
    // bound is dropped.
    const bool holds =
        forceDisplay || (q >= _startingTrophyCount && (q >= maxGenerated || q < _nextTrophyCount));
    if (!holds) {
        // Only the reference is let go; the label object is shared through the data and another
        // cell can move it under its own holder.
        _trophyQuantityUiLabel = nullptr;
        return;
    }
    // The label is moved only when this cell does not hold it yet; later calls just update the
    // number.
    if (!_trophyQuantityUiLabel && _data.trophyQuantityUiLabel) {
        _trophyQuantityUiLabel = _data.trophyQuantityUiLabel;
        if (trophyQuantityUiLabelHolder) {
            _trophyQuantityUiLabel->GetTransform().SetParent(trophyQuantityUiLabelHolder.Get(),
                                                             false);
            _trophyQuantityUiLabel->GetTransform().SetLocalPosition({0, 0, 0});
        }
    }
    if (_trophyQuantityUiLabel) _trophyQuantityUiLabel->DisplayQuantity(q);
}

// Uses the same curve as the trophy gauge, so equal quantities line up on both. It is set at once
// and never smoothed.
void TrophyRoadUiElement::SetMaxTrophySliderFromTrophyQuantity(int32_t q) {
    if (!maxTrophySlider) return;
    const float progress = GetTrophySliderValue(q);
    maxTrophySlider->SetValueWithoutNotify(
        sliderFillCurve.Keys().empty() ? progress : sliderFillCurve.Evaluate(progress));
}

// ---- Race display and reveal ----

void TrophyRoadUiElement::ShowRace(bool showRace, bool isUnlocked) {
    // Shows or hides the race part of the cell. The card's look is refreshed only when showing,
    // and it relies on the race and `_isCurrentLevel` set by SetData.
    if (raceHolder) {
        if (showRace) {
            raceHolder->ToggleAlpha(_isCurrentLevel, isUnlocked);
            if (nextRaceHolder) nextRaceHolder->ToggleAlpha(_isCurrentLevel, isUnlocked);
        }
        // A race of the weekly league also needs the weekly feature to be unlocked. Without that
        // the card stays hidden while its container still follows `showRace`.
        bool shown = showRace;
        TrophyRoadManager* manager = Manager();
        if (shown && manager && SameLeague(_data.currentLeague, WeeklyLeagueOf(*manager))) {
            WeeklyThemeManager* weeklyThemes = manager->GetWeeklyThemeManager();
            shown = weeklyThemes && weeklyThemes->IsFeatureUnlocked();
        }
        raceHolder->GetSceneObject().SetActive(shown);
    }
    if (raceUIElementHolder) raceUIElementHolder->GetSceneObject().SetActive(showRace);
    SetActive(eventUiElementHolder, ShowsEventCard(_data));
    // The cards stack one above the other: a race that comes or goes moves the ones after it.
    LayOut();
}

std::string TrophyRoadUiElement::GetNewLevelAnimationClipName(bool isRuntimeRace,
                                                              bool isNewRace) const {
    if (isRuntimeRace) return isNewRace ? NEW_RUNTIME_REVEAL_ANIMATION : RUNTIME_REVEAL_ANIMATION;
    return isNewRace ? NEW_RACE_REVEAL_ANIMATION : RACE_REVEAL_ANIMATION;
}

// Returns the clip's length, or 0 when there is no player, name or folder or the clip does not
// start, so a caller that waits for the result does not wait on a missing clip.
float TrophyRoadUiElement::PlayClip(const std::string& clipName) {
    if (!_animation || clipName.empty() || clipFolder.empty()) return 0;
    const std::string address = clipFolder + "/" + clipName;
    if (!_animation->Play(address)) return 0;
    return engine::animation::ClipPlayer::ClipLength(address);
}

// Starts the reveal and returns its duration for the caller to time the next step. A new race
// reports the configured `raceRevealDuration`, any other the length of the clip played, which is 0
// if none started. Without a clip player it returns the configured duration and changes nothing on
// the cell.
float TrophyRoadUiElement::TriggerNewLevelUnlock(bool isRuntimeRace, int32_t crownsQuantity,
                                                 bool isNewRace) {
    if (!_animation) return raceRevealDuration;
    for (const auto& container : tournamentOnlyContainers) SetActive(container, false);
    TriggerDarken(false);
    // The highlighted copy borrows the sprite from the race card, so the card must have its race
    // before the reveal starts.
    if (raceHolder && raceHighlighted) raceHighlighted->SetSprite(raceHolder->RaceSprite());
    const float length = PlayClip(GetNewLevelAnimationClipName(isRuntimeRace, isNewRace));
    if (raceRevealCrownsQuantity) {
        // Below one crown the text is made transparent; for 3 it reads "+3" and the crown
        // containers follow after a delay.
        if (crownsQuantity < 1) {
            SetAlpha(raceRevealCrownsQuantity.Get(), 0);
        } else {
            SetAlpha(raceRevealCrownsQuantity.Get(), 1);
            raceRevealCrownsQuantity->SetText(fmt::format("+{0}", crownsQuantity));
            _tournament = SetTournament();
        }
    }
    return isNewRace ? raceRevealDuration : length;
}

// The delay lets the crown effects start partway through the reveal. The containers were hidden
// before it began, and Reset stops the wait so a recycled cell does not light them for another
// level.
engine::Routine TrophyRoadUiElement::SetTournament() {
    co_await engine::WaitSeconds(std::chrono::duration<double>(crownsFxTriggerDelay));
    for (const auto& container : tournamentOnlyContainers) SetActive(container, true);
}

void TrophyRoadUiElement::ToggleRaceReveal(bool reveal) {
    SetActive(raceRevealContainer, reveal);
    SetActive(raceHighlighted, reveal);
    SetActive(runtimeRaceReveal, reveal);
}

// Parented to the slider's handle, the arrow travels with the gauge without further updates. Its
// local position and scale are set after the change of parent because they are relative to the
// handle.
void TrophyRoadUiElement::SetCurrentTrophyArrow(engine::Transform& arrow) {
    if (!trophySlider || !trophySlider->handleRect) return;
    arrow.SetParent(trophySlider->handleRect.Get(), false);
    arrow.SetLocalPosition({0, 0, 0});
    arrow.SetLocalScale({1, 1, 1});
}

// ---- Weekly race swap ----

void TrophyRoadUiElement::BeforeAnimSwap(const TrophyRoadUiElementData& data) {
    // The `true` asks for the weekly preview texture on the outgoing card, whereas AnimSwapRace
    // puts the ordinary preview on the incoming one.
    if (raceHolder) raceHolder->SetRaceInformations(data.trophyRoadLevel, data.raceName, true);
}

// Prepares the second race card, then slides the container that holds the first out of its place.
// Both the card and the container are needed; if either is absent nothing happens.
void TrophyRoadUiElement::AnimSwapRace(const TrophyRoadUiElementData& data) {
    if (!nextRaceHolder || !raceUIElementHolder) return;
    TrophyRoadManager* manager = Manager();
    WeeklyThemeManager* weeklyThemes = manager ? manager->GetWeeklyThemeManager() : nullptr;
    if (weeklyThemes && weeklyThemes->WeeklyTheme())
        nextRaceHolder->ApplyTheme(THEME_PREFIX + weeklyThemes->WeeklyTheme()->TagId());
    // The slide measures its start from the current position, so the container is put back at x 0
    // first; otherwise a second swap would begin where the first ended.
    raceUIElementHolder->SetAnchoredPosition({0, raceUIElementHolder->AnchoredPosition().y});
    nextRaceHolder->GetSceneObject().SetActive(true);
    nextRaceHolder->SetRaceInformations(data.trophyRoadLevel, data.raceName, false);
    // Unlocked from the level's starting count on, the same limit that SetData uses for darkening.
    nextRaceHolder->ToggleAlpha(_isCurrentLevel,
                                data.currentTrophiesValue >= data.startingTrophiesValue);
    _swap = SwapRoutine();
}

// Moves the container right by its own width over half a second, one step per frame. The end point
// is fixed before the loop so that each step is measured from the same start.
engine::Routine TrophyRoadUiElement::SwapRoutine() {
    engine::ui::RectTransform& holder = *raceUIElementHolder;
    const glm::vec2 from = holder.AnchoredPosition();
    const glm::vec2 to = from + glm::vec2(holder.Size().x, 0);
    constexpr float duration = 0.5f;
    for (float elapsed = 0; elapsed < duration;) {
        co_await engine::NextFrame{};
        elapsed += static_cast<float>(engine::Clock::DeltaTime());
        // Capping t at 1 makes the last step land exactly on the end point even when a frame
        // overruns. Halfway, at 0.25 s, t is 0.5 and the eased value 0.75.
        const float t = std::min(1.0f, elapsed / duration);
        // The tween library's default ease: out quad.
        const float eased = 1 - (1 - t) * (1 - t);
        holder.SetAnchoredPosition(from + (to - from) * eased);
    }
}

// ---- Bump on appearance ----

engine::Routine TrophyRoadUiElement::BumpRoutine() {
    if (!bumpBehaviour) co_return;
    engine::Transform& bumped = bumpBehaviour->GetTransform();
    auto* rect = dynamic_cast<engine::ui::RectTransform*>(&bumped);
    if (!_data.havingNextReward) {
        while (_trophyRoadMenu && _trophyRoadMenu->IsOpening()) co_await engine::NextFrame{};
        // Measured once the opening scroll has ended: an element already below the limit stays at
        // full size and does not bump.
        if (rect && ScreenHeightFraction(*rect) < bumpAnimScreenPercent) co_return;
    }
    // The scale is saved before shrinking, as it is what the element returns to. If Reset
    // interrupts the wait the saved value is lost, which is why Reset sets the scale itself.
    const glm::vec3 scale = bumped.LocalScale();
    bumped.SetLocalScale(scale * 0.001f);
    while (true) {
        // Without a rectangle there is no screen position to wait for, so the bump starts at once.
        if (!rect || ScreenHeightFraction(*rect) < bumpAnimScreenPercent) {
            bumped.SetLocalScale(scale);
            bumpBehaviour->StartBump();
            co_await engine::NextFrame{};
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

// ---- Height estimate and reset ----

float TrophyRoadUiElement::ComputeExtraSupposedHeights(const TrophyRoadUiElementData&,
                                                       const TrophyRoadUiElementData&, bool) {
    return 0;
}

// Predicts the height a cell would have for the given data without filling it. It must stay in
// step with LayOut, or the predicted and real heights would differ. A race of 300 with shifters of
// 40 and 60 gives a sum of 400 for the stacker to work from; a final result under `normalHeight`
// is raised to it.
float TrophyRoadUiElement::GetSupposedHeight(const TrophyRoadUiElementData& data,
                                             const TrophyRoadUiElementData& previousData,
                                             bool showRace) {
    // The list is a member reused between calls, so elements counted for an earlier estimate have
    // to go first.
    _toComputeHeightElements.clear();
    float height = 0;
    if (raceUIElementHolder && showRace) {
        CountForHeight(raceUIElementHolder.Get());
        height += raceUIElementHolder->SizeDelta().y;
    }
    if (nextHeightShifter) {
        CountForHeight(&nextHeightShifter->RectTransform());
        height += nextHeightShifter->GetHeight(data);
    }
    if (prevheightShifter) {
        CountForHeight(&prevheightShifter->RectTransform());
        height += prevheightShifter->GetHeight(previousData);
    }
    // The race container counts only when shown, even though the template keeps it active.
    if (raceUIElementHolder) CountForHeight(raceUIElementHolder.Get());
    height += ComputeExtraSupposedHeights(data, previousData, showRace);
    if (elementsStacker) height = elementsStacker->SimulateHeight(height, _toComputeHeightElements);
    return std::max(height, normalHeight);
}

// Makes the cell ready for another SetData. Cards go back to the pool at normal scale, so the next
// cell to take one does not inherit an animated size.
void TrophyRoadUiElement::Reset() {
    for (const auto& card : _displayedRewards) {
        if (!card) continue;
        card->GetTransform().SetLocalScale({1, 1, 1});
        if (_rewardUiPool) _rewardUiPool->Release(*card);
    }
    _displayedRewards.clear();
    _resourceDisplayers.clear();
    // The feature card is the cell's own copy, so it is destroyed instead of being released to the
    // pool.
    if (_newFeatureUiElement) engine::Object::Destroy(&_newFeatureUiElement->GetSceneObject());
    _newFeatureUiElement = nullptr;
    _bump.Stop();
    _tournament.Stop();
    _swap.Stop();
    // Has to follow the stop of the bump routine, which may have left the element at a thousandth
    // of its size.
    if (bumpBehaviour) bumpBehaviour->GetTransform().SetLocalScale({1, 1, 1});
    _trophyQuantityUiLabel = nullptr;
}

// ---- Registration ----

REGISTER_TYPE(RaceHolderUi, engine::Behaviour) {
    type.Field("_raceImage", &RaceHolderUi::_raceImage, engine::Optional);
    type.Field("_racePreviewImage", &RaceHolderUi::_racePreviewImage, engine::Optional);
    type.Field("_raceNameLabel", &RaceHolderUi::_raceNameLabel, engine::Optional);
    type.Field("_backgroundCanvasGroup", &RaceHolderUi::_backgroundCanvasGroup, engine::Optional);
    type.Field("_alphas", &RaceHolderUi::_alphas);
    type.Field("_svgColors", &RaceHolderUi::_svgColors);
    type.Field("previewImage", &RaceHolderUi::previewImage, engine::Optional);
    type.Field("previewMask", &RaceHolderUi::previewMask, engine::Optional);
    type.Field("racePreviewBackgroundImage", &RaceHolderUi::racePreviewBackgroundImage,
               engine::Optional);
    type.Field("_themeApplier", &RaceHolderUi::_themeApplier, engine::Optional);
}

// Most parts are optional so that templates can leave out what their kind of level does not show;
// the methods skip an absent part. The plain values, such as `normalHeight` and
// `raceRevealDuration`, are tuned per template.
REGISTER_TYPE(TrophyRoadUiElement, ScrollableElement) {
    using E = TrophyRoadUiElement;
    type.Field("trophySlider", &E::trophySlider, engine::Optional);
    type.Field("gaugeScaledInterval", &E::gaugeScaledInterval);
    type.Field("maxTrophySlider", &E::maxTrophySlider, engine::Optional);
    type.Field("trophyQuantityUiLabelHolder", &E::trophyQuantityUiLabelHolder, engine::Optional);
    type.Field("defaultTargetTrophyText", &E::defaultTargetTrophyText, engine::Optional);
    type.Field("subLeagueTargetTrophyText", &E::subLeagueTargetTrophyText, engine::Optional);
    type.Field("defaultTargetTrophyMilestone", &E::defaultTargetTrophyMilestone, engine::Optional);
    type.Field("subLeagueTargetTrophyMilestone", &E::subLeagueTargetTrophyMilestone,
               engine::Optional);
    type.Field("subLeagueIcon", &E::subLeagueIcon, engine::Optional);
    type.Field("graphicUIThemeApplier", &E::graphicUIThemeApplier, engine::Optional);
    type.Field("raceHolder", &E::raceHolder, engine::Optional);
    type.Field("nextRaceHolder", &E::nextRaceHolder, engine::Optional);
    type.Field("rewardUiElementHolder", &E::rewardUiElementHolder, engine::Optional);
    type.Field("eventUiElementHolder", &E::eventUiElementHolder, engine::Optional);
    type.Field("eventUiElement", &E::eventUiElement, engine::Optional);
    type.Field("raceUIElementHolder", &E::raceUIElementHolder, engine::Optional);
    type.Field("darkenBgCanvasGroup", &E::darkenBgCanvasGroup, engine::Optional);
    type.Field("elementsStacker", &E::elementsStacker, engine::Optional);
    type.Field("prevheightShifter", &E::prevheightShifter, engine::Optional);
    type.Field("nextHeightShifter", &E::nextHeightShifter, engine::Optional);
    type.Field("bumpBehaviour", &E::bumpBehaviour, engine::Optional);
    type.Field("bumpAnimScreenPercent", &E::bumpAnimScreenPercent);
    type.Field("raceRevealContainer", &E::raceRevealContainer, engine::Optional);
    type.Field("tournamentOnlyContainers", &E::tournamentOnlyContainers);
    type.Field("crownsFxTriggerDelay", &E::crownsFxTriggerDelay);
    type.Field("raceRevealCrownsQuantity", &E::raceRevealCrownsQuantity, engine::Optional);
    type.Field("raceRevealDuration", &E::raceRevealDuration);
    type.Field("raceHighlighted", &E::raceHighlighted, engine::Optional);
    type.Field("runtimeRaceReveal", &E::runtimeRaceReveal, engine::Optional);
    type.Field("sliderFillCurve", &E::sliderFillCurve);
    type.Field("normalHeight", &E::normalHeight);
    type.Field("_animation", &E::_animation, engine::Optional);
    type.Field("clipFolder", &E::clipFolder);
}

// Adds no fields of its own; what it exposes comes from its base type.
REGISTER_TYPE(TrophyRoadRaceUiElement, TrophyRoadUiElement) {}

}  // namespace game
