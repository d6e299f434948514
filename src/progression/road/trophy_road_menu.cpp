/*
 * The menu builds one list entry per road level, scrolls to the player's place when the screen
 * opens, and replays trophy changes, weekly reveals and new islands on top of that list. The
 * classic levels are added once and keep their indices; the island's entries follow them and are
 * removed and rebuilt when the generated island changes. OnOpen picks a path from the payload, and
 * each path goes through OpenAt, which sets the current index that the entries, the arrows and the
 * refreshes rely on. InitTrophyRoad must have succeeded before any of this, as it makes the pools
 * and the data generator that the entries point to.
 */
#include "progression/road/trophy_road_menu.h"

#include <cmath>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/resources/resource_asset_center.h"
#include "engine/assets/addressables.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/button.h"
#include "inventory/currencies/currency.h"
#include "progression/road/league_info_buttons.h"
#include "progression/road/race_preview_manager.h"
#include "progression/road/road_screen_math.h"
#include "progression/road/trophy_road_backgrounds.h"
#include "progression/road/trophy_road_endgame_animation.h"
#include "progression/road/trophy_road_ui_element.h"
#include "progression/road/weekly_theme_reminder.h"
#include "progression/trophyroad/endless/endless_cycle_manager.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "progression/trophyroad/weekly/weekly_theme_manager.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/widgets/small_components.h"

namespace game {

using uiflow::Payload;
using uiflow::UIFlowManager;

// ---- TrophyRoadMenuFactory ----

TrophyRoadManager* TrophyRoadMenuFactory::Manager() const { return RoadScreenManager(); }

// Returns null for an empty address and for a template that cannot be used, which the caller takes
// as a cue to choose another one. A failure leaves the cache slot empty, so the next request for
// that address tries again.
TrophyRoadUiElement* TrophyRoadMenuFactory::IslandTemplate(const std::string& address) {
    if (address.empty()) return nullptr;
    // This is a reference into the cache, so assigning it below is what stores the template for
    // later calls.
    engine::Ref<TrophyRoadUiElement>& held = _islandTemplates[address];
    if (held) return held.Get();
    // Made once per address while the list is built, and kept inactive like the other templates.
    try {
        engine::Transform* parent =
            _islandTemplatesParent ? _islandTemplatesParent.Get() : &GetTransform();
        engine::SceneObject& copy = engine::Addressables::Instantiate(address, parent);
        held = copy.GetComponent<TrophyRoadUiElement>();
        if (!held) {
            engine::Log::Error("the island level template " + address + " has no level element",
                               TrophyRoadManager::LOG_EMITTER);
            // The copy is of no use without a level element, so it is destroyed rather than left
            // under the parent.
            engine::Object::Destroy(&copy);
        }
    } catch (const std::exception& error) {
        // The failure is logged and goes no further, so one template that cannot load does not
        // stop the list from being built.
        engine::Log::Error(
            std::string("the island level template ") + address + " cannot load: " + error.what(),
            TrophyRoadManager::LOG_EMITTER);
    }
    return held.Get();
}

// The tests run from the most specific to the plainest: an island template, the last level before
// the islands, a league opening, then the race template for the rest. An island level whose
// template is missing falls through to the same later tests.
TrophyRoadUiElement& TrophyRoadMenuFactory::GetTrophyRoadPieceTemplate(
    const TrophyRoadLevelPtr& level) {
    TrophyRoadManager& manager = *Manager();
    if (level->LeagueId() == TrophyRoadManager::CHAMPION_LEAGUE_ID) {
        if (auto island = std::dynamic_pointer_cast<TrophyRoadIslandLevel>(level)) {
            // An island level without a template of its own is drawn as a plain level.
            if (TrophyRoadUiElement* piece = IslandTemplate(island->TrophyRoadUITemplate()))
                return *piece;
        }
    }
    // Tested before the league check, so a level ending at the champion value gets this template
    // even if it also opens a league.
    if (level->ToTrophies() == manager.ChampionTrophiesValue())
        return *_trophyRoadLastLevelBeforeIslandTemplate;
    if (manager.IsLeagueLevel(*level)) return *_trophyRoadLeagueTemplate;
    return *_trophyRoadRaceTemplate;
}

// ---- TrophyRoadMenu: creation and the list ----

TrophyRoadManager* TrophyRoadMenu::GetTrophyRoadManager() const {
    return _lazyTrophyRoadManager.Get();
}

// The assigned currency takes precedence; the manager's count serves when none is assigned.
int32_t TrophyRoadMenu::TrophyValue() const {
    if (_trophy) return _trophy->CurrentValue();
    return GetTrophyRoadManager()->GetCurrentTrophiesValue();
}

void TrophyRoadMenu::Awake() {
    // The lookup is deferred to the first use, since the game may not have finished starting when
    // this runs.
    _lazyTrophyRoadManager = engine::Lazy<TrophyRoadManager>([] { return RoadScreenManager(); });
    // This parameter is not among the registered fields, so its speed is set in code;
    // NewIslandRoutine scrolls with it.
    newIslandAnimatedScrollDownParam.speed = 4000;
    if (_trophyRoadLeagueInfoButtonsManager && _scroller)
        _trophyRoadLeagueInfoButtonsManager->Init(*_scroller);
    for (auto* arrow : {_topArrow.Get(), _bottomArrow.Get()}) {
        if (!arrow) continue;
        arrow->onClick.Add(this, &TrophyRoadMenu::OnArrowClick);
        arrow->GetSceneObject().SetActive(false);
    }
    // OnDestroy removes these two listeners with the same config and delegates, so a change here
    // needs its counterpart there.
    if (_openConfig) {
        UIFlowManager::AddListener(UIFlowManager::State::Open, *_openConfig,
                                   uiflow::CallbackDelegate(this, &TrophyRoadMenu::OnOpen));
        UIFlowManager::AddListener(UIFlowManager::State::Close, *_openConfig,
                                   uiflow::CallbackDelegate(this, &TrophyRoadMenu::OnClose));
    }
    // Without a game manager (tools, benchmarks) the road is built from the named manager now.
    GameManager* gameManager = GameManager::Instance();
    if (!gameManager || gameManager->IsStarted()) {
        InitTrophyRoad();
    } else {
        gameManager->onStartFinishedEvents.Add(this, &TrophyRoadMenu::OnGameStarted);
    }
    // When the start event is still awaited the road is not built yet, which is why OnGameStarted
    // repeats this call after building it.
    if (_trophyRoadBgsManager && _scroller) _trophyRoadBgsManager->Init(*_scroller);
    // OpenAt raises _isOpening before its animated scroll, and this callback lowers it once the
    // scroll completes.
    _openAnimScrollParam.onCompleteScroll = [this] { _isOpening = false; };
}

// Unsubscribes first, so that a repeated event would not reach the menu again.
void TrophyRoadMenu::OnGameStarted() {
    if (GameManager* gameManager = GameManager::Instance())
        gameManager->onStartFinishedEvents.Remove(this, &TrophyRoadMenu::OnGameStarted);
    InitTrophyRoad();
    if (_trophyRoadBgsManager && _scroller) _trophyRoadBgsManager->Init(*_scroller);
}

void TrophyRoadMenu::OnDestroy() {
    // The stored callback captures this menu, so it is swapped for an empty one before the menu
    // goes away.
    _openAnimScrollParam.onCompleteScroll = [] {};
    if (_openConfig) {
        UIFlowManager::RemoveListener(UIFlowManager::State::Open, *_openConfig,
                                      uiflow::CallbackDelegate(this, &TrophyRoadMenu::OnOpen));
        UIFlowManager::RemoveListener(UIFlowManager::State::Close, *_openConfig,
                                      uiflow::CallbackDelegate(this, &TrophyRoadMenu::OnClose));
    }
}

// Builds the road once. If the scroller or the manager is missing it returns before setting
// _built, so OnOpen can try again later. The pools and the generator must exist before the first
// AddEntry, because the entries copy their raw pointers.
void TrophyRoadMenu::InitTrophyRoad() {
    if (_built || !_scroller || !GetTrophyRoadManager()) return;
    _built = true;
    if (_trophyRoadRewardUiElementTemplate) {
        _rewardUiPool = std::make_unique<RewardUiPool>(
            _trophyRoadRewardUiElementTemplate->GetSceneObject(), &GetTransform(), true, 20, 100);
    }
    if (_equipmentSlotUiTemplate) {
        _equipmentSlotUiPool = std::make_unique<EquipmentSlotUiPool>(
            _equipmentSlotUiTemplate->GetSceneObject(), &GetTransform(), true, 20, 100);
    }
    // The generator shares this object, so the override values set in OnOpen reach the records
    // without the list being rebuilt.
    _trophyRoadOverrider = std::make_shared<TrophyRoadOverrider>();
    _trophyRoadUiElementDataGenerator = std::make_unique<TrophyRoadUiElementDataGenerator>(
        _resourceAssetCenter.Get(), _trophyRoadOverrider, _trophyQuantityUiLabel, _newFeaturesList);
    TrophyRoadManager& manager = *GetTrophyRoadManager();
    _levelsCount = manager.GetClassicTRLevelCount();
    for (int32_t index = 0; index < _levelsCount; ++index) AddEntry(index);
    // With 60 classic levels these hold 0 to 59, the island would start at 60, and the last index
    // is 59 until island entries are added.
    _islandLevelStartIndex = _levelsCount;
    _lastIslandLevelIndex = _levelsCount - 1;
    if (TrophyValue() > manager.ChampionTrophiesValue()) GenerateIslandLevels();
    _scroller->ClearAllInstances();
}

void TrophyRoadMenu::RecordGaugeInterval(const TrophyRoadLevelPtr& level,
                                         const TrophyRoadUiElement& piece) {
    const glm::vec2 interval = piece.GaugeScaledInterval();
    // An interval shorter than 1e-5 counts as unset and is not recorded, while (0, 1) is. The key
    // is the level's starting trophy count, the same one OpenAt looks up.
    if (interval.x * interval.x + interval.y * interval.y >= 1e-10f)
        _specialGaugePositions[level->FromTrophies()] = interval;
}

// The pools, the generator and the menu are passed as plain pointers that the menu keeps owning,
// so they have to outlive the entries made from these parameters.
TrophyRoadScrollableElement::InitParams TrophyRoadMenu::EntryParams(const TrophyRoadLevelPtr& level,
                                                                    int32_t index) {
    TrophyRoadManager& manager = *GetTrophyRoadManager();
    TrophyRoadUiElement& piece = _trophyRoadMenuFactory->GetTrophyRoadPieceTemplate(level);
    RecordGaugeInterval(level, piece);
    TrophyRoadScrollableElement::InitParams params;
    params.trophyRoadTemplate = &piece;
    params.trophyRoadManager = &manager;
    params.rewardUiPool = _rewardUiPool.get();
    params.equipmentSlotUiPool = _equipmentSlotUiPool.get();
    params.trophyRoadUiElementDataGenerator = _trophyRoadUiElementDataGenerator.get();
    params.itemIndex = index;
    params.itemsPerPool = 5;
    params.trophyRoadMenu = this;
    return params;
}

// The list position must equal the level's index, because OpenAt hands the manager's level index
// straight to the scroller; that is why levels are added in ascending order.
void TrophyRoadMenu::AddEntry(int32_t index) {
    const TrophyRoadLevelPtr level = GetTrophyRoadManager()->GetTrophyRoadLevelFromIndex(index);
    _scroller->AddItem(std::make_shared<TrophyRoadScrollableElement>(EntryParams(level, index)),
                       -1);
}

// Adds the current island's levels after the classic ones. Without an island the length is 0,
// nothing is added, and the last index stays on the last classic level.
void TrophyRoadMenu::GenerateIslandLevels() {
    const GeneratedIsland* island = RoadScreenIsland();
    const std::vector<TrophyRoadIslandLevelPtr> levels =
        island ? island->Levels() : std::vector<TrophyRoadIslandLevelPtr>{};
    _islandLevelsLength = static_cast<int32_t>(levels.size());
    for (int32_t i = 0; i < _islandLevelsLength; ++i) {
        const TrophyRoadIslandLevelPtr& level = levels[static_cast<size_t>(i)];
        // The ends of the island are exempt from collapsing for lack of content: 0 and 4 in an
        // island of five, or the only level of an island of one. The entry's league test can still
        // collapse them.
        const bool neverShrink = i == 0 || i == _islandLevelsLength - 1;
        _scroller->AddItem(std::make_shared<IslandCycleScrollableElement>(
                               EntryParams(level, _levelsCount + i), neverShrink, level->islandSo(),
                               level->regionSo()),
                           -1);
    }
    // With 60 classic levels and 8 island levels this gives 67.
    _lastIslandLevelIndex = static_cast<int32_t>(_scroller->ItemCount()) - 1;
}

// ---- Positioning ----

void TrophyRoadMenu::OpenAt(int32_t trophyCount, float fromHeightRatioOffset) {
    TrophyRoadManager& manager = *GetTrophyRoadManager();
    // A count at or past the end of the generated levels belongs to none of them, so it is pulled
    // just inside the last: with a maximum of 5000, both 5000 and 5200 become 4999.
    if (trophyCount >= manager.MaxTrophiesGeneratedLevel())
        trophyCount = manager.MaxTrophiesGeneratedLevel() - 1;
    TrophyRoadLevelPtr level = manager.GetTrophyRoadLevelFromTrophies(trophyCount);
    const int32_t index = manager.GetLevelIndex(level);
    float coef = TrophyRoadUiElementDataGenerator::GetTrophySliderValue(
        level->FromTrophies(), level->ToTrophies(), trophyCount);
    // Some templates draw their gauge over only part of their height, so the progress is mapped
    // into the recorded interval: 0.25 in (0.2, 0.8) gives 0.2 + 0.25 * 0.6 = 0.35.
    if (auto found = _specialGaugePositions.find(level->FromTrophies());
        found != _specialGaugePositions.end()) {
        const glm::vec2 interval = found->second;
        coef = interval.x + std::clamp(coef, 0.0f, 1.0f) * (interval.y - interval.x);
    }
    // Set before the recompute, because the entries read the current index when they decide
    // whether to collapse, and their heights follow from that.
    _currentIndex = index;
    _scroller->RecomputeAndGoToItem(index, coef);
    // Update measures the distance for the arrows from this position, so it is taken at the
    // destination, before the opening scroll moves the list away.
    _lastScrollPos = _scroller->CurrentScrollPos();
    if (_trophyRoadBgsManager) _trophyRoadBgsManager->Init(*_scroller);
    _scroller->RegisterScroll();
    if (fromHeightRatioOffset != DESTINATION_HEIGHT_RATIO_OFFSET) {
        _isOpening = true;
        // The first call puts the list at the starting offset; the second scrolls from there to
        // the real place and clears _isOpening through its callback.
        _scroller->GoToItem(index, 0.5f, fromHeightRatioOffset, false);
        _scroller->GoToItem(index, coef, 0.5f, true, &_openAnimScrollParam);
    } else {
        _isOpening = false;
    }
}

void TrophyRoadMenu::OpenAtCurrentValue(bool animated) {
    // An earlier end-of-game opening may have left the override on; it has to be off before OpenAt
    // so that rows show the real trophy values.
    _trophyRoadOverrider->SetShouldOverride(false);
    OpenAt(TrophyValue(),
           animated ? OPEN_ANIM_HEIGHT_RATIO_OFFSET : DESTINATION_HEIGHT_RATIO_OFFSET);
}

// Opens at the player's level first, so _currentIndex stays there while the list scrolls on to the
// requested level, and an arrow click leads back to the player.
void TrophyRoadMenu::OpenFromCurrentToLevel(int32_t trophyCount, float itemScrollCoef) {
    OpenAtCurrentValue(false);
    TrophyRoadManager& manager = *GetTrophyRoadManager();
    const int32_t index =
        manager.GetLevelIndex(manager.GetTrophyRoadLevelFromTrophies(trophyCount));
    _scroller->GoToItem(index, itemScrollCoef, 0.5f, true, &_redirectScrollParam);
}

// ---- Opening and closing ----

void TrophyRoadMenu::OnOpen(const Payload& payload) {
    // Only the end-of-game path raises the blocker, so each opening begins by lowering whatever
    // the previous one left.
    if (inputBlocker) inputBlocker->SetActive(false);
    if (!_built) InitTrophyRoad();
    if (!_built) return;
    if (_weeklyThemeReminder) _weeklyThemeReminder->Open(false);
    if (!payload) {
        // Both refreshes come before OpenAt, since they change race data and island entries and
        // OpenAt computes positions from the resulting list.
        RefreshWeeklyTheme();
        RefreshIslandIfNeeded();
        OpenAtCurrentValue(true);
        return;
    }
    if (const auto* endGame = payload.TryAs<EndGameOpenParam>()) {
        if (inputBlocker) inputBlocker->SetActive(true);
        RefreshIslandIfNeeded();
        // An animation already under way keeps its scroll position and override values; starting
        // over would replace them midway.
        if (_trophyRoadEndgameAnimation && _trophyRoadEndgameAnimation->TrophyAnimationIsRunning())
            return;
        if (_trophyParticlesController) _trophyParticlesController->DisableParticles();
        // The override makes the road show the count from before the change, which the animation
        // then adds to. It must be in place before OpenAt, because rows fill themselves from it as
        // they come into view.
        _trophyRoadOverrider->SetShouldOverride(true);
        _trophyRoadOverrider->SetCurrentTrophyValue(endGame->trophyCount);
        _trophyRoadOverrider->SetMaxTrophiesValueReached(endGame->maxTrophyCountReached);
        _trophyRoadOverrider->SetHasBumpBehavior(false);
        OpenAt(EndGameOpenTarget(*GetTrophyRoadManager(), endGame->trophyCount,
                                 endGame->trophiesToAdd),
               DESTINATION_HEIGHT_RATIO_OFFSET);
        RefreshWeeklyTheme();
        if (_trophyRoadEndgameAnimation) {
            // The callback is copied because the animation ends after this method has returned,
            // when the payload may no longer exist.
            const std::function<void()> onClose = endGame->onCloseCallback;
            _trophyRoadEndgameAnimation->PlayChangeTrophyAnimation(
                endGame->trophyCount, endGame->trophiesToAdd, endGame->maxTrophyCountReached,
                endGame->crownsToAdd, [this, onClose] { OnEndAnimation(onClose); });
        }
        return;
    }
    if (const auto* weekly = payload.TryAs<WeeklyThemeOpenParam>()) {
        // The reveal picks its entries around _currentIndex, so the road has to be positioned
        // before the routine starts.
        OpenAtCurrentValue(false);
        _weeklyReveal = WeeklyThemeRevealRoutine(weekly->weeklyTheme);
        return;
    }
    if (const auto* league = payload.TryAs<LeagueOpenParam>()) {
        OpenFromCurrentToLevel(league->trophyCount, 0.4f);
        return;
    }
    if (const auto* island = payload.TryAs<NewIslandOpenParam>()) {
        RefreshIslandIfNeeded();
        _newIsland = NewIslandRoutine(island->trophyCount);
        return;
    }
}

// Picks a trophy count that keeps the change in view, 70% of the way along it: 1000 with 25 to add
// gives 1017.5, truncated to 1017, and a loss of 25 gives 982. With a champion value of 5000,
// going from 4990 to 5020 crosses into the islands, so the road opens at 4999, on the last level
// before them.
int32_t TrophyRoadMenu::EndGameOpenTarget(TrophyRoadManager& manager, int32_t trophyCount,
                                          int32_t trophiesToAdd) {
    const int32_t champion = manager.ChampionTrophiesValue();
    if (trophyCount >= champion || trophyCount + trophiesToAdd < champion) {
        const float target =
            static_cast<float>(trophyCount) + 0.7f * static_cast<float>(trophiesToAdd);
        return static_cast<int32_t>(std::trunc(target));
    }
    return champion - 1;
}

// The screen is asked to close before the callback runs, so whatever the callback opens comes
// after that request. An empty callback is allowed.
void TrophyRoadMenu::OnEndAnimation(std::function<void()> onCloseCallback) {
    if (_openConfig) UIFlowManager::CloseElement(*_openConfig);
    if (onCloseCallback) onCloseCallback();
}

void TrophyRoadMenu::OnClose(const Payload&) {
    // The end-of-game animation works on the live rows, so they are not cleared while it runs.
    if (_trophyRoadEndgameAnimation && _trophyRoadEndgameAnimation->TrophyAnimationIsRunning())
        return;
    if (!_scroller) return;
    _scroller->ClearAllInstances();
    // Pairs with the RegisterScroll call made in OpenAt.
    _scroller->UnRegisterScroll();
}

engine::Routine TrophyRoadMenu::NewIslandRoutine(int32_t trophyCount) {
    RefreshIsland();
    OpenAt(trophyCount, DESTINATION_HEIGHT_RATIO_OFFSET);
    // OpenAt has just set the index to the level of trophyCount; moving it to the island's first
    // entry makes that the target of the scroll below and of later arrow clicks.
    _currentIndex = _islandLevelStartIndex;
    co_await engine::WaitSeconds(std::chrono::duration<double>(0.7));
    _scroller->GoToItem(_currentIndex, 0.5f, 0.5f, true, &newIslandAnimatedScrollDownParam);
}

// ---- Refreshes ----

RacePreviewManager* TrophyRoadMenu::RacePreviews() const {
    return RunningManager<RacePreviewManager>();
}

WeeklyThemeManager* TrophyRoadMenu::WeeklyThemes() const {
    TrophyRoadManager* manager = GetTrophyRoadManager();
    return manager ? manager->GetWeeklyThemeManager() : nullptr;
}

// While the weekly feature is locked, races and background stay as they are;
// WeeklyThemeRevealRoutine unlocks it itself.
void TrophyRoadMenu::RefreshWeeklyTheme() {
    WeeklyThemeManager* weekly = WeeklyThemes();
    if (!weekly || !weekly->IsFeatureUnlocked()) return;
    UpdateLeaguesRaces(false);
    if (_trophyRoadBgsManager && weekly->WeeklyTheme())
        _trophyRoadBgsManager->ReplaceBackground(weekly->WeeklyTheme()->TagId(), false);
}

// Swaps the races near the player one by one while the rest of the list changes at once. The old
// races must be captured first, then the feature unlocked, then the distant entries updated; after
// the first delay come the background and the visible swaps.
engine::Routine TrophyRoadMenu::WeeklyThemeRevealRoutine(WeeklyThemePtr weeklyTheme) {
    // The races that leave keep their pictures while the new week's are drawn.
    if (RacePreviewManager* previews = RacePreviews()) previews->OnWeeklyThemeAnim();
    const LeaguePtr weeklyLeague = WeeklyLeagueOf(*GetTrophyRoadManager());
    const int32_t count = static_cast<int32_t>(_scroller->ItemCount());
    // Shared ownership keeps these entries alive across the waits, even if the list drops them
    // meanwhile.
    std::vector<std::shared_ptr<TrophyRoadScrollableElement>> around;
    // Up to three neighbours qualify: at index 0 only entries 0 and 1 are considered, and those
    // outside the weekly league are left out.
    for (const int32_t index : {_currentIndex - 1, _currentIndex, _currentIndex + 1}) {
        if (index < 0 || index >= count) continue;
        auto entry = _scroller->Item(index).scrollableElement;
        if (entry && SameLeague(entry->CurrentLeague(), weeklyLeague)) around.push_back(entry);
    }
    // This has to come before the unlock and the updates below, while the records still hold the
    // outgoing races.
    for (const auto& entry : around) entry->InitSwap();
    if (WeeklyThemeManager* weekly = WeeklyThemes()) weekly->UnlockFeature();
    // Passing true leaves out the current entry and its two neighbours, whose races AnimSwapRace
    // replaces.
    UpdateLeaguesRaces(true);
    co_await engine::WaitSeconds(
        std::chrono::duration<double>(_weeklyThemeAnimationParams.delayBeforeAnim));
    if (_trophyRoadBgsManager && weeklyTheme)
        _trophyRoadBgsManager->ReplaceBackground(weeklyTheme->TagId(), true);
    for (const auto& entry : around) {
        entry->AnimSwapRace();
        // The wait also follows the last swap, so the previews are told of the end only after that
        // delay: three entries with 0.2 seconds each take 0.6.
        co_await engine::WaitSeconds(
            std::chrono::duration<double>(_weeklyThemeAnimationParams.delayBetweenRaces));
    }
    if (RacePreviewManager* previews = RacePreviews()) previews->OnWeeklyThemeAnimEnd();
}

// Detects a changed island by comparing the end of the last listed level with the manager's
// generated maximum: an entry ending at 6000 is current while the maximum is 6000, and a maximum
// of 6500 triggers the rebuild.
void TrophyRoadMenu::RefreshIslandIfNeeded() {
    EndlessCycleManager* endless = RoadScreenEndless();
    if (!endless || !endless->MustLoadCycle() || !_scroller) return;
    TrophyRoadManager& manager = *GetTrophyRoadManager();
    _levelsCount = manager.GetClassicTRLevelCount();
    _islandLevelStartIndex = _levelsCount;
    const GeneratedIsland* island = RoadScreenIsland();
    _islandLevelsLength = island ? static_cast<int32_t>(island->Levels().size()) : 0;
    const int32_t count = static_cast<int32_t>(_scroller->ItemCount());
    // The remembered index may not fit the list; then there is nothing to compare and the island
    // is rebuilt.
    if (_lastIslandLevelIndex >= 0 && _lastIslandLevelIndex < count) {
        const auto& last = _scroller->Item(_lastIslandLevelIndex).scrollableElement;
        if (last && last->TrophyRoadLevel() &&
            last->TrophyRoadLevel()->ToTrophies() == manager.MaxTrophiesGeneratedLevel())
            return;
    }
    RefreshIsland();
    // Runs after the rebuild, so the backgrounds are refreshed against the new entries.
    if (_trophyRoadBgsManager) _trophyRoadBgsManager->RefreshIslandBackgrounds();
}

void TrophyRoadMenu::RefreshIsland() {
    // Every entry from the island's start goes, whatever the old island's length: a longer old
    // island would otherwise leave entries behind.
    const int32_t count = static_cast<int32_t>(_scroller->ItemCount());
    if (_trophyRoadLeagueInfoButtonsManager) _trophyRoadLeagueInfoButtonsManager->ForgetLeagues();
    // With the island starting at 60 in a list of 68, this removes 8 entries from 60 on; the
    // classic entries are not touched.
    if (_islandLevelStartIndex < count)
        _scroller->RemoveRange(_islandLevelStartIndex, count - _islandLevelStartIndex);
    // Below the champion value no island is listed, so the last index falls back to the last
    // remaining entry.
    if (TrophyValue() >= GetTrophyRoadManager()->ChampionTrophiesValue()) {
        GenerateIslandLevels();
    } else {
        _lastIslandLevelIndex = static_cast<int32_t>(_scroller->ItemCount()) - 1;
    }
    _scroller->ClearAllInstances();
}

void TrophyRoadMenu::UpdateLeaguesRaces(bool updateSurroundings) {
    const int32_t count = static_cast<int32_t>(_scroller->ItemCount());
    for (int32_t i = 0; i < count; ++i) {
        // With the current index at 12, entries 11, 12 and 13 are skipped.
        if (updateSurroundings && std::abs(i - _currentIndex) <= 1) continue;
        if (auto& entry = _scroller->Item(i).scrollableElement) entry->UpdateRaceData();
    }
}

void TrophyRoadMenu::UpdateWeeklyThemeReminder() {
    if (_weeklyThemeReminder) _weeklyThemeReminder->Open(true);
}

void TrophyRoadMenu::HideTrophyQuantityUiLabel() {
    if (_trophyQuantityUiLabel) _trophyQuantityUiLabel->Hide();
}

// ---- Arrows ----

void TrophyRoadMenu::Update() {
    if (!_scroller || !_built) return;
    // Movement is measured from where OpenAt settled. With a threshold of 500, going from 900 to
    // 200 gives -700 and shows the top arrow; within the threshold both arrows are hidden.
    const float d = _scroller->CurrentScrollPos().y - _lastScrollPos.y;
    const bool far = std::fabs(d) >= _distanceToShowArrows;
    if (_topArrow) _topArrow->GetSceneObject().SetActive(far && d < 0);
    if (_bottomArrow) _bottomArrow->GetSceneObject().SetActive(far && d > 0);
}

void TrophyRoadMenu::OnArrowClick() {
    // Both arrows go to the same place, the current index, which is why they share one handler.
    if (_scroller) _scroller->GoToItem(_currentIndex, 0.5f, 0.5f, true);
}

// ---- Registration ----

REGISTER_TYPE(TrophyRoadMenuFactory, engine::Behaviour) {
    using F = TrophyRoadMenuFactory;
    type.Field("_trophyRoadLeagueTemplate", &F::_trophyRoadLeagueTemplate);
    type.Field("_trophyRoadRaceTemplate", &F::_trophyRoadRaceTemplate);
    type.Field("_trophyRoadLastLevelBeforeIslandTemplate",
               &F::_trophyRoadLastLevelBeforeIslandTemplate);
    // When unset, the island templates are placed under the factory's own transform.
    type.Field("_islandTemplatesParent", &F::_islandTemplatesParent, engine::Optional);
}

REGISTER_TYPE(TrophyRoadMenu::WeeklyThemeAnimationParams) {
    // Both delays are in seconds, as the reveal routine passes them to its waits.
    type.Field("delayBeforeAnim", &TrophyRoadMenu::WeeklyThemeAnimationParams::delayBeforeAnim);
    type.Field("delayBetweenRaces", &TrophyRoadMenu::WeeklyThemeAnimationParams::delayBetweenRaces);
}

REGISTER_TYPE(FeatureUnlock) {
    type.Field("featureId", &FeatureUnlock::featureId);
    type.Field("FeatureUiElement", &FeatureUnlock::FeatureUiElement);
}

REGISTER_TYPE(TrophyRoadMenu, engine::Behaviour) {
    using M = TrophyRoadMenu;
    type.Field("_distanceToShowArrows", &M::_distanceToShowArrows);
    type.Field("_newFeaturesList", &M::_newFeaturesList);
    type.Field("_redirectScrollParam", &M::_redirectScrollParam);
    type.Field("_openAnimScrollParam", &M::_openAnimScrollParam);
    type.Field("_weeklyThemeAnimationParams", &M::_weeklyThemeAnimationParams);
    // Fields marked optional are checked for null before the menu uses them, except
    // _resourceAssetCenter, which is handed to the data generator as it is. A new use of one needs
    // the same check.
    type.Field("inputBlocker", &M::inputBlocker, engine::Optional);
    type.Field("_openConfig", &M::_openConfig);
    type.Field("_trophy", &M::_trophy, engine::Optional);
    type.Field("_resourceAssetCenter", &M::_resourceAssetCenter, engine::Optional);
    type.Field("_trophyRoadRewardUiElementTemplate", &M::_trophyRoadRewardUiElementTemplate);
    type.Field("_equipmentSlotUiTemplate", &M::_equipmentSlotUiTemplate, engine::Optional);
    type.Field("_trophyParticlesController", &M::_trophyParticlesController, engine::Optional);
    type.Field("_scroller", &M::_scroller);
    type.Field("_topArrow", &M::_topArrow, engine::Optional);
    type.Field("_bottomArrow", &M::_bottomArrow, engine::Optional);
    type.Field("_trophyQuantityUiLabel", &M::_trophyQuantityUiLabel, engine::Optional);
    type.Field("_trophyRoadLeagueInfoButtonsManager", &M::_trophyRoadLeagueInfoButtonsManager,
               engine::Optional);
    type.Field("_trophyRoadBgsManager", &M::_trophyRoadBgsManager, engine::Optional);
    // Not optional: EntryParams dereferences the factory for each entry it prepares.
    type.Field("_trophyRoadMenuFactory", &M::_trophyRoadMenuFactory);
    type.Field("_trophyRoadEndgameAnimation", &M::_trophyRoadEndgameAnimation, engine::Optional);
    type.Field("_weeklyThemeReminder", &M::_weeklyThemeReminder, engine::Optional);
}

}  // namespace game
