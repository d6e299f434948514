/*
 * Each entry of the virtualised road list works out its own height, decides whether it collapses
 * to nothing, and fills a pooled view while its row is on screen. Instantiate clones the template
 * and registers the clone in a map that the entries share; the visibility callbacks find the
 * element again through that map, write the record into it and reset it when the row leaves.
 * Heights and collapsing depend on the menu's current index, on the manager's leagues and on the
 * entries below, so they can change without the record changing. The stacker and the shifter are
 * layout helpers that turn active children and neighbouring data into heights.
 */
#include "progression/road/trophy_road_list_entries.h"

#include <cmath>
#include <string>

#include "services/logging/zem_log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "inventory/resources/resource_kinds.h"
#include "progression/road/league_level_elements.h"
#include "progression/road/road_screen_math.h"
#include "progression/road/trophy_road_menu.h"
#include "progression/road/trophy_road_ui_element.h"
#include "progression/trophyroad/trophy_road_manager.h"

namespace game {

using engine::ui::RectTransform;

// ---- ScrollableElement ----

RectTransform& ScrollableElement::RectTransform() const {
    // The cast requires this object to carry a rect transform; the result is cached in a mutable
    // field so that the const getters can share it.
    if (!_rectTransform) _rectTransform = &static_cast<engine::ui::RectTransform&>(GetTransform());
    return *_rectTransform;
}

float ScrollableElement::Height() const { return RectTransform().SizeDelta().y; }

glm::vec2 ScrollableElement::SizeDelta() const { return RectTransform().SizeDelta(); }

// ---- TrophyRoadScrollableElement ----

TrophyRoadScrollableElement::TrophyRoadScrollableElement(const InitParams& params)
    : _itemIndex(params.itemIndex),
      _trophyRoadTemplate(params.trophyRoadTemplate),
      _trophyRoadUiElementDataGenerator(params.trophyRoadUiElementDataGenerator),
      _itemsPerPool(params.itemsPerPool),
      _rewardUiPool(params.rewardUiPool),
      _equipmentSlotUiPool(params.equipmentSlotUiPool),
      _trophyRoadMenu(params.trophyRoadMenu),
      _trophyRoadManager(params.trophyRoadManager) {
    // Without a menu the scroller stays null, and then the previous record is empty and the base
    // collapse test answers false.
    if (_trophyRoadMenu) _scroller = _trophyRoadMenu->Scroller();
    _trophyRoadUiElementData = _trophyRoadUiElementDataGenerator->GetDataFromElementIndex(_itemIndex);
}

std::unordered_map<const engine::SceneObject*, engine::Ref<TrophyRoadUiElement>>
    TrophyRoadScrollableElement::_gameObjectToInstance;

TrophyRoadUiElement* TrophyRoadScrollableElement::ElementOf(const RectTransform* view) {
    if (!view) return nullptr;
    // A lookup with find leaves the shared map unchanged for an unknown view, where operator[]
    // would insert an empty element.
    auto found = _gameObjectToInstance.find(&view->GetSceneObject());
    return found == _gameObjectToInstance.end() ? nullptr : found->second.Get();
}

RectTransform& TrophyRoadScrollableElement::Template() const {
    return _trophyRoadTemplate->RectTransform();
}

// A collapsed entry keeps its width and gets height 0, so it stays in the list and indices do not
// move. Otherwise the height is asked of the template, not of a live view, so an entry that is off
// screen can be measured too.
glm::vec2 TrophyRoadScrollableElement::Size() const {
    const float width = _trophyRoadTemplate->RectTransform().SizeDelta().x;
    if (IsShrinked()) return {width, 0};
    return {width, _trophyRoadTemplate->GetSupposedHeight(
                       _trophyRoadUiElementData, prevTrophyRoadUiElementData(), HasToShowRace())};
}

// Collapsed entries are skipped because the row visually below is the nearest open one: if 4 and 3
// are collapsed, entry 5 gets the record of entry 2. IsShrinked is virtual, so island entries are
// judged by their own rule.
TrophyRoadUiElementData TrophyRoadScrollableElement::prevTrophyRoadUiElementData() const {
    if (!_scroller) return {};
    for (int i = _itemIndex - 1; i >= 0; --i) {
        // The entry's index can lie beyond what the list holds at the moment: with index 12 and 8
        // items, 11 down to 8 are passed over and 7 is the first one read.
        if (i >= static_cast<int>(_scroller->ItemCount())) continue;
        const auto& entry = _scroller->Item(i).scrollableElement;
        if (entry && !entry->IsShrinked()) return entry->Data();
    }
    return {};
}

// A race shows only on a level that starts at the same trophy count as the manager's current, next
// or previous level. Of those, a level outside the weekly league passes at once, while one inside
// it also needs the player's current league to be the weekly one.
bool TrophyRoadScrollableElement::HasToShowRace() const {
    TrophyRoadManager& manager = *_trophyRoadManager;
    const TrophyRoadLevelPtr& level = TrophyRoadLevel();
    if (!level) return false;
    const int32_t from = level->FromTrophies();
    const auto near = [from](const TrophyRoadLevelPtr& other) {
        return other && other->FromTrophies() == from;
    };
    if (!near(manager.GetCurrentTrophyRoadLevel(true)) && !near(manager.GetNextTrophyRoadLevel(false)) &&
        !near(manager.GetPreviousTrophyRoadLevel(true)))
        return false;
    const LeaguePtr weekly = WeeklyLeagueOf(manager);
    if (!SameLeague(CurrentLeague(), weekly)) return true;
    return SameLeague(manager.GetCurrentLeague(), weekly);
}

// The order of the tests is the rule: the first two keep an entry open even when it is forced to
// shrink, whereas the force flag wins over events, races, new features and rewards.
bool TrophyRoadScrollableElement::IsShrinked() const {
    const TrophyRoadUiElementData& data = _trophyRoadUiElementData;
    const int current = _trophyRoadMenu ? _trophyRoadMenu->CurrentIndex() : -1;
    const int count = _scroller ? static_cast<int>(_scroller->ItemCount()) : 0;
    // Nothing collapses while the current index is unset or on the last entry: with 10 items,
    // index 9 stops here and index 8 goes on.
    if (current < 0 || current >= count - 1) return false;
    if (data.nextStepTrophiesValue == _trophyRoadManager->ChampionTrophiesValue()) return false;
    if (_forceShrinked) return true;
    if (data.isLeagueLevel || data.nextLevelIsSubLeague || data.hasEvent || HasToShowRace())
        return false;
    if (data.hasNewFeature) return false;
    if (data.rewardItems.empty()) return true;
    if (data.trophyRoadLevel && data.trophyRoadLevel->RewardDisplayType() != RewardDisplayTypeEnum::SMALL)
        return false;
    const LeaguePtr currentLeague = _trophyRoadManager->GetCurrentLeague();
    // What is left has rewards but no event, race or new feature, and no display type other than
    // SMALL; it stays open only in the player's current league.
    return data.currentLeague != currentLeague;
}

bool TrophyRoadScrollableElement::IsMajorMilestone() const {
    const TrophyRoadUiElementData& data = _trophyRoadUiElementData;
    return data.isLeagueLevel || data.isSubLeagueLevel ||
           data.nextStepTrophiesValue == _trophyRoadManager->ChampionTrophiesValue();
}

// Registering the clone is what lets OnBecameVisible find its element later; a view missing from
// the map would stay unfilled. The equipment slot pool goes only to the two element kinds that
// take one.
RectTransform& TrophyRoadScrollableElement::Instantiate(RectTransform& parent) {
    auto& copy = engine::SceneObject::Instantiate(_trophyRoadTemplate->GetSceneObject(), &parent);
    auto* element = copy.GetComponent<TrophyRoadUiElement>();
    element->Init(_rewardUiPool, _trophyRoadMenu);
    if (auto* league = dynamic_cast<TrophyRoadLeagueIntroUiElement*>(element))
        league->SetEquipmentSlotUiPool(_equipmentSlotUiPool);
    if (auto* islandStart = dynamic_cast<TrophyRoadIslandStartUiElement*>(element))
        islandStart->SetEquipmentSlotUiPool(_equipmentSlotUiPool);
    _gameObjectToInstance[&copy] = element;
    return static_cast<RectTransform&>(copy.GetTransform());
}

void TrophyRoadScrollableElement::OnBecameVisible(TrophyRoadScrollerItem& item, int) {
    TrophyRoadUiElement* element = ElementOf(item.instance.Get());
    if (!element) return;
    const TrophyRoadUiElementData previous = prevTrophyRoadUiElementData();
    TrophyRoadUiElementData& data = _trophyRoadUiElementData;
    // The refresh has to come before SetData and the unlock test below, since both read the record
    // it updates.
    _trophyRoadUiElementDataGenerator->UpdateDynamicData(data);
    // The flag can only be lowered here: the generator is asked only if it is still set, and its
    // refusal clears it in the stored record.
    data.shouldTriggerBumpDisplayAnim =
        data.shouldTriggerBumpDisplayAnim &&
        _trophyRoadUiElementDataGenerator->ShouldTriggerBumpDisplayAnim(*element);
    element->SetData(data, previous);
    // Reaching the starting value is enough: for a level starting at 300, 300 trophies unlock it
    // and 299 do not.
    const bool unlocked = data.currentTrophiesValue >= data.startingTrophiesValue;
    if (data.isLeagueLevel) {
        if (auto* league = dynamic_cast<TrophyRoadLeagueIntroUiElement*>(element)) {
            league->SetLeagueInformations(_trophyRoadUiElementDataGenerator->GetLeagueData(data));
            league->SetIsUnlocked(unlocked);
        }
    }
    element->ShowRace(HasToShowRace(), unlocked);
    // UpdateRaceData, InitSwap and AnimSwapRace reach the view through this reference, which is
    // null while the row is out of view.
    _uiElementInstance = element;
}

void TrophyRoadScrollableElement::OnBecameNotVisible(TrophyRoadScrollerItem& item, int) {
    TrophyRoadUiElement* element = ElementOf(item.instance.Get());
    if (!element) {
        pellwick::logging::ZemLog::Debug("TrophyRoadScrollableElement",
                                         "instance not found for " + std::to_string(item.index));
        return;
    }
    if (_trophyRoadUiElementData.isLeagueLevel) {
        if (auto* league = dynamic_cast<TrophyRoadLeagueIntroUiElement*>(element)) league->Reset();
    } else {
        element->Reset();
    }
    // The quantity label is held by the menu rather than by the row, so the current level's entry
    // asks the menu to hide it on leaving.
    if (_trophyRoadUiElementData.isCurrentLevel && _trophyRoadMenu)
        _trophyRoadMenu->HideTrophyQuantityUiLabel();
    _uiElementInstance = nullptr;
}

// The record is refreshed even without a view, so the new race is there when the row next becomes
// visible.
void TrophyRoadScrollableElement::UpdateRaceData() {
    _trophyRoadUiElementDataGenerator->UpdateRaceData(_trophyRoadUiElementData);
    if (TrophyRoadUiElement* element = _uiElementInstance.Get())
        element->SetRaceInformations(TrophyRoadLevel(), _trophyRoadUiElementData.raceName);
}

// Hands the element the record as it stands, so this must run before AnimSwapRace replaces the
// race in it.
void TrophyRoadScrollableElement::InitSwap() {
    if (TrophyRoadUiElement* element = _uiElementInstance.Get())
        element->BeforeAnimSwap(_trophyRoadUiElementData);
}

void TrophyRoadScrollableElement::AnimSwapRace() {
    TrophyRoadUiElement* element = _uiElementInstance.Get();
    if (!element) return;
    _trophyRoadUiElementDataGenerator->UpdateRaceData(_trophyRoadUiElementData);
    element->AnimSwapRace(_trophyRoadUiElementData);
}

// ---- IslandCycleScrollableElement ----

IslandCycleScrollableElement::IslandCycleScrollableElement(const InitParams& params,
                                                           bool neverShrink,
                                                           engine::Ref<IslandSO> island,
                                                           engine::Ref<RegionSO> region)
    : TrophyRoadScrollableElement(params),
      islandSo(island),
      regionSo(region),
      _neverShrink(neverShrink) {}

// The league test comes before _neverShrink, so even the first and last island levels collapse
// when the player is in another league or either league is missing.
bool IslandCycleScrollableElement::IsShrinked() const {
    const TrophyRoadUiElementData& data = Data();
    const LeaguePtr current = _trophyRoadManager->GetCurrentLeague();
    if (!current || !data.currentLeague || current->LeagueId() != data.currentLeague->LeagueId())
        return true;
    if (_neverShrink) return false;
    const int index = _trophyRoadMenu ? _trophyRoadMenu->CurrentIndex() : -1;
    const int count = _scroller ? static_cast<int>(_scroller->ItemCount()) : 0;
    // The bound here is count, not count - 1 as in the base: with 10 items and the current index
    // at 9, entries can still collapse.
    if (index < 0 || index >= count) return false;
    if (_forceShrinked) return true;
    // With no event, race or new feature to show, the rewards alone decide.
    if (!data.hasEvent && !HasToShowRace() && !data.hasNewFeature) return data.rewardItems.empty();
    return false;
}

// ---- UiElementsStacker ----

RectTransform& UiElementsStacker::RectTransform() const {
    return _rectTransform ? *_rectTransform
                          : static_cast<engine::ui::RectTransform&>(GetTransform());
}

// Pivot and both anchors get the same y, 1 (top) for DOWN and 0 (bottom) for UP, so positions are
// measured from that edge; x is left as it was.
void UiElementsStacker::UpdateAnchors(engine::ui::RectTransform& rect, Direction direction) {
    if (direction != Direction::DOWN && direction != Direction::UP) return;
    const float y = direction == Direction::DOWN ? 1.0f : 0.0f;
    rect.SetPivot({rect.Pivot().x, y});
    rect.SetAnchorMin({rect.AnchorMin().x, y});
    rect.SetAnchorMax({rect.AnchorMax().x, y});
}

// Going DOWN, children of height 100 and 50 land at 0 and -100 and the container becomes 150 high;
// going UP they land at 0 and 100. Inactive children take no room, so activation must be settled
// before this runs.
void UiElementsStacker::ComputePositions() {
    engine::ui::RectTransform& own = RectTransform();
    float offset = 0;
    for (engine::Transform* child : own.Children()) {
        if (!child->GetSceneObject().ActiveSelf()) continue;
        auto* rect = dynamic_cast<engine::ui::RectTransform*>(child);
        if (!rect) continue;
        // Anchors are set first because the anchored position is relative to them.
        UpdateAnchors(*rect, _direction);
        rect->SetAnchoredPosition({rect->AnchoredPosition().x, offset});
        const float height = rect->SizeDelta().y;
        offset += _direction == Direction::DOWN ? -height : height;
    }
    UpdateAnchors(own, _direction);
    own.SetSizeDelta({own.SizeDelta().x, std::fabs(offset)});
}

void UiElementsStacker::ClearPositions(float initialHeight) {
    engine::ui::RectTransform& own = RectTransform();
    for (engine::Transform* child : own.Children()) {
        if (!child->GetSceneObject().ActiveSelf()) continue;
        auto* rect = dynamic_cast<engine::ui::RectTransform*>(child);
        if (!rect) continue;
        UpdateAnchors(*rect, _direction);
        rect->SetAnchoredPosition({rect->AnchoredPosition().x, 0});
    }
    // A negative height, as passed by the overload without arguments, means the container keeps
    // its size; 0 really does flatten it.
    if (initialHeight < 0) return;
    UpdateAnchors(own, _direction);
    own.SetSizeDelta({own.SizeDelta().x, std::fabs(initialHeight)});
}

// Changes no layout. With a start of 120, a child of 40 in the set and one of 60 outside it, the
// result is 180.
float UiElementsStacker::SimulateHeight(
    float alreadyComputedHeight,
    const std::set<const engine::ui::RectTransform*>& alreadyComputed) const {
    float height = alreadyComputedHeight;
    for (engine::Transform* child : RectTransform().Children()) {
        if (!child->GetSceneObject().ActiveSelf()) continue;
        auto* rect = dynamic_cast<engine::ui::RectTransform*>(child);
        if (!rect || alreadyComputed.contains(rect)) continue;
        height += rect->SizeDelta().y;
    }
    return height;
}

// ---- PrevNextHeightShifter ----

RectTransform& PrevNextHeightShifter::RectTransform() const {
    return _rectTransform ? *_rectTransform
                          : static_cast<engine::ui::RectTransform&>(GetTransform());
}

// An event outranks a new feature, which outranks rewards, so an event gives its height even with
// no rewards. A single skin among the rewards is enough for the big height.
float PrevNextHeightShifter::GetHeight(const TrophyRoadUiElementData& data) const {
    if (data.hasEvent) return _eventHeight;
    if (data.hasNewFeature) return _newFeatureHeight;
    if (data.rewardItems.empty()) return 0;
    for (const ResourcePtr& item : data.rewardItems)
        if (std::dynamic_pointer_cast<SkinInventoryResource>(item)) return _bigRewardHeight;
    return _smallRewardHeight;
}

void PrevNextHeightShifter::UpdateHeight(const TrophyRoadUiElementData& data) {
    const float height = GetHeight(data);
    engine::ui::RectTransform& rect = RectTransform();
    rect.SetSizeDelta({rect.SizeDelta().x, height});
    // A gap of height 0 is deactivated, so a stacker holding it skips it; a later positive height
    // brings it back.
    GetSceneObject().SetActive(height > 0);
}

// ---- Registration ----

REGISTER_TYPE(ScrollableElement, engine::Behaviour) {}

REGISTER_TYPE(TrophyRoadVerticalPooledScroller, ui::VerticalPooledScrollerBase) {}

REGISTER_TYPE(UiElementsStacker::Direction) {
    type.Value("UP", UiElementsStacker::Direction::UP);
    type.Value("DOWN", UiElementsStacker::Direction::DOWN);
}

REGISTER_TYPE(UiElementsStacker, engine::Behaviour) {
    // Left unset, RectTransform() falls back to the object's own transform.
    type.Field("_rectTransform", &UiElementsStacker::_rectTransform, engine::Optional);
    type.Field("_direction", &UiElementsStacker::_direction);
}

REGISTER_TYPE(PrevNextHeightShifter, engine::Behaviour) {
    type.Field("_bigRewardHeight", &PrevNextHeightShifter::_bigRewardHeight);
    type.Field("_smallRewardHeight", &PrevNextHeightShifter::_smallRewardHeight);
    type.Field("_eventHeight", &PrevNextHeightShifter::_eventHeight);
    type.Field("_newFeatureHeight", &PrevNextHeightShifter::_newFeatureHeight);
    type.Field("_rectTransform", &PrevNextHeightShifter::_rectTransform, engine::Optional);
}

}  // namespace game
