/*
 * Keeps a floating league button and a cycle widget in step with the trophy road as the list
 * scrolls. On scroll events the buttons manager looks for the major milestones on both sides of
 * the viewport; when the league changes, it hides one button, fills its twin and dispatches
 * TrophyRoadSetLeagueEvent. The cycle widget hears that event and shows or hides itself by the
 * league's trophies. The manager needs Init with its scroller first, and it keeps plain pointers
 * into the scroller's items, so ForgetLeagues must run before entries are removed.
 */
#include "progression/road/league_info_buttons.h"

#include <fmt/format.h>

#include <limits>
#include <map>

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/resources/resource_asset_center.h"
#include "engine/animation/animator.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mesh_effects.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "progression/road/champion_league_cups_page.h"
#include "progression/road/milestone_cards.h"
#include "progression/road/road_screen_math.h"
#include "progression/road/trophy_road_list_entries.h"
#include "progression/road/trophy_road_widget.h"
#include "progression/trophyroad/endless/endless_cycle_manager.h"
#include "progression/trophyroad/trophy_road_data_generator.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using uiflow::UIFlowManager;

namespace {

TrophyRoadManager* RoadManager() { return RoadScreenManager(); }

events::EventBus* GameBus() {
    auto* holder = RunningManager<events::EventBusScriptable>();
    return holder ? &holder->GetEventBus() : nullptr;
}

}  // namespace

// ---- IslandTrophyTitle ----

void IslandTrophyTitle::Awake() {
    if (!text) text = GetComponent<engine::ui::Text>();
}

// A null island leaves the old title in place. With fewer than two preset colours the gradient
// goes off, so an earlier island's colours do not stay on the new name.
void IslandTrophyTitle::Set(const IslandSO* island) {
    if (!island) return;
    if (text) text->SetText(island->LocalizedCupName());
    const auto& colours = island->gradientPreset;
    if (vertexGradient && colours.size() >= 2) {
        vertexGradient->SetColor1(colours[0]);
        vertexGradient->SetColor2(colours[1]);
    }
    SetVertexGradient(colours.size() >= 2);
}

void IslandTrophyTitle::SetVertexGradient(bool enabled) {
    if (vertexGradient) vertexGradient->SetEnabled(enabled);
}

// ---- LeagueInfoButton ----

void LeagueInfoButton::Awake() {
    if (_leagueInfoButton)
        _leagueInfoButton->onClick.Add(this, &LeagueInfoButton::OnLeagueInfoButtonClick);
    if (TrophyRoadManager* manager = RoadManager()) Init(manager->GetCurrentLeague());
}

void LeagueInfoButton::OnDestroy() {
    if (_leagueInfoButton)
        _leagueInfoButton->onClick.Remove(this, &LeagueInfoButton::OnLeagueInfoButtonClick);
}

// Hides through the canvas group and leaves the scene object switched on. Raycasts go off with the
// alpha, because a transparent button would still take taps.
void LeagueInfoButton::SetActive(bool active) {
    _active = active;
    if (_canvasGroup) {
        _canvasGroup->SetAlpha(active ? 1.0f : 0.0f);
        _canvasGroup->SetBlocksRaycasts(active);
    }
}

// Fills texts and image but leaves visibility alone, so it can run after DisplayAnim has started.
// A null league is stored too, which makes taps do nothing.
void LeagueInfoButton::Init(const LeaguePtr& league) {
    _league = league;
    if (!league) return;
    // The button is reused for other leagues, so an earlier cup's gradient is turned off first.
    // IslandTrophyTitle::Set turns it on again for an island with two colours.
    if (trophyTitle) trophyTitle->SetVertexGradient(false);
    if (league->LeagueId() == TrophyRoadManager::CHAMPION_LEAGUE_ID) {
        const GeneratedIsland* island = RoadScreenIsland();
        if (trophyTitle && island && island->islandSo()) {
            trophyTitle->Set(island->islandSo());
        } else if (_titleText) {
            _titleText->SetText(league->LocalizedDisplayName());
        }
        if (_leagueImage && !league->Sprite2D().empty())
            _leagueImage->SetSprite(league->Sprite2D());
    } else {
        if (_titleText) _titleText->SetText(league->LocalizedDisplayName());
        if (_leagueImage) {
            const std::string sprite = league->Sprite().empty()
                                           ? ResourceSpriteName(league->SpriteId())
                                           : league->Sprite();
            if (!sprite.empty()) _leagueImage->SetSprite(sprite);
        }
    }
    if (_topPlayerText) {
        _topPlayerText->GetSceneObject().SetActive(true);
        _topPlayerText->SetText(uiflow::Localize::TranslateSingleXParam(
            "TOP_OF_PLAYERS", std::to_string(league->PercentDisplay())));
    }
    if (_megaCupCompletedText) _megaCupCompletedText->GetSceneObject().SetActive(false);
}

void LeagueInfoButton::OnLeagueInfoButtonClick() {
    if (!_league) return;
    UIFlowManager::OpenElement(uiflow::UIIds::LeagueInfoPopup,
                               uiflow::Payload::Of(LeagueInfoPopup::OpenParam{_league}));
}

// Stops the running clip first, so that a hide and a display clip do not run together on one
// button. An empty name only stops.
void LeagueInfoButton::PlayOnly(const std::string& clip) {
    if (!_animation) return;
    _animation->Stop();
    if (!clip.empty()) _animation->Play(clip);
}

void LeagueInfoButton::Display() { SetActive(true); }

// The button counts as active and takes taps from the start of the slide, not its end. Alpha is
// written here only when there is no animation.
void LeagueInfoButton::DisplayAnim(LeagueSwitchDirection direction) {
    PlayOnly(direction == LeagueSwitchDirection::DOWN ? _displayAnimDown : _displayAnimUp);
    _active = true;
    if (_canvasGroup) _canvasGroup->SetBlocksRaycasts(true);
    if (!_animation && _canvasGroup) _canvasGroup->SetAlpha(1);
}

// Active turns false as the hide clip starts, which frees this button for ChangeLeague at once. A
// quick second change can take it back while it is still sliding out.
void LeagueInfoButton::HideAnim(LeagueSwitchDirection direction) {
    PlayOnly(direction == LeagueSwitchDirection::DOWN ? _hideAnimDown : _hideAnimUp);
    _active = false;
    if (_canvasGroup) _canvasGroup->SetBlocksRaycasts(false);
    if (!_animation && _canvasGroup) _canvasGroup->SetAlpha(0);
}

// ---- TrophyRoadLeagueInfoButtonsManager ----

TrophyRoadManager* TrophyRoadLeagueInfoButtonsManager::Manager() const { return RoadManager(); }

// Takes effect once: later calls return at the first test, so the event is not subscribed twice.
// Two copies are enough, since one slides out while the other slides in; a template named Button
// gives Button[0] and Button[1].
void TrophyRoadLeagueInfoButtonsManager::Init(TrophyRoadVerticalPooledScroller& scroller) {
    if (_scroller) return;
    _scroller = &scroller;
    scroller.scrollEvent.Add(this, &TrophyRoadLeagueInfoButtonsManager::ScrollerOnScrollEvent);
    if (!_leagueInfoButtonTemplate || !_parent) return;
    for (int i = 0; i < 2; ++i) {
        auto& copy = engine::SceneObject::Instantiate(_leagueInfoButtonTemplate->GetSceneObject(),
                                                      _parent.Get());
        copy.SetName(
            fmt::format("{0}[{1}]", _leagueInfoButtonTemplate->GetSceneObject().Name(), i));
        copy.SetActive(true);
        auto* button = copy.GetComponent<LeagueInfoButton>();
        button->SetActive(false);
        _buttons.emplace_back(button);
    }
}

// Measures the item's edge, position minus size, against the line d. With _scrollOffset 200 and a
// scroll position of -1000, d is 1200, and an item at 1500 with size 200 gives 100. At a scroll
// position of -1200, d is 1400 and the result is -100, past the line.
float TrophyRoadLeagueInfoButtonsManager::Edge(const TrophyRoadScrollerItem& item, float d) const {
    return item.pos.y - item.size.y - d;
}

void TrophyRoadLeagueInfoButtonsManager::ScrollerOnScrollEvent() {
    if (!_scroller || !Manager()) return;
    // Neither neighbour is kept on the first scroll or after ForgetLeagues, so the pair is looked
    // up before edges are measured.
    if (!_prevLeagueScrollerItem && !_nextLeagueScrollerItem &&
        TryPopuplateSurroundingLeagueScrollerItems(LeagueSwitchDirection::UP))
        ChangeLeague(LeagueSwitchDirection::UP);
    const float d = _scrollOffset - _scroller->CurrentScrollPos().y;
    // Without a previous milestone the largest float keeps a > 0 true, which lets the downward
    // search run.
    const float a = _prevLeagueScrollerItem ? Edge(*_prevLeagueScrollerItem, d)
                                            : std::numeric_limits<float>::max();
    if (_nextLeagueScrollerItem) {
        if (TryHandleTopLeague()) return;
        if (Edge(*_nextLeagueScrollerItem, d) < 0) {
            if (TryPopuplateSurroundingLeagueScrollerItems(LeagueSwitchDirection::UP))
                ChangeLeague(LeagueSwitchDirection::UP);
        } else if (a > 0) {
            if (TryPopuplateSurroundingLeagueScrollerItems(LeagueSwitchDirection::DOWN))
                ChangeLeague(LeagueSwitchDirection::DOWN);
        }
        return;
    }
    // Called before the test below because it has effects of its own: it can replace the kept pair
    // and change the league.
    const bool top = TryHandleTopLeague();
    if (a > 0 && !top && TryPopuplateSurroundingLeagueScrollerItems(LeagueSwitchDirection::DOWN))
        ChangeLeague(LeagueSwitchDirection::DOWN);
}

// Starts from the first visible item and searches for the milestone at or before it and the one
// after it. True means a new pair was kept, so callers skip ChangeLeague while the pair stays the
// same.
bool TrophyRoadLeagueInfoButtonsManager::TryPopuplateSurroundingLeagueScrollerItems(
    LeagueSwitchDirection direction) {
    const auto& visible = _scroller->VisibleItems();
    if (visible.empty()) return false;
    const size_t skip = direction == LeagueSwitchDirection::UP ? FIRST_VISIBLE_ITEM_OFFSET : 0;
    const ui::ScrollerItemBase* start = nullptr;
    for (size_t i = skip; i < visible.size(); ++i) {
        if (_scroller->IsVisible(*visible[i], 0)) {
            start = visible[i];
            break;
        }
    }
    if (!start) return false;
    Found previous = TryFindLeague(LeagueSwitchDirection::DOWN, start->index);
    Found next = TryFindLeague(LeagueSwitchDirection::UP, start->index);
    // The two searches cover separate index ranges, so equal items mean that both are null and the
    // list has no milestone.
    if (previous.item == next.item) return false;
    if (previous.item == _prevLeagueScrollerItem && next.item == _nextLeagueScrollerItem)
        return false;
    Keep(previous, next);
    return true;
}

// Downwards the start item itself counts; upwards the search begins one past it. With milestones
// at 4 and 9, a start of 6 finds 4 and 9, while a start of 9 finds 9 and whatever follows. With an
// empty list neither loop runs.
TrophyRoadLeagueInfoButtonsManager::Found TrophyRoadLeagueInfoButtonsManager::TryFindLeague(
    LeagueSwitchDirection direction, int startIndex) const {
    const int count = static_cast<int>(_scroller->ItemCount());
    const auto entryAt = [this](int i) -> Found {
        TrophyRoadScrollerItem& item = _scroller->Item(i);
        auto* entry = item.scrollableElement.get();
        if (entry && entry->IsMajorMilestone()) return {&item, entry};
        return {};
    };
    if (direction == LeagueSwitchDirection::DOWN) {
        for (int i = std::min(startIndex, count - 1); i >= 0; --i)
            if (Found found = entryAt(i); found.item) return found;
    } else {
        for (int i = startIndex + 1; i < count; ++i)
            if (Found found = entryAt(i); found.item) return found;
    }
    return {};
}

bool TrophyRoadLeagueInfoButtonsManager::TryHandleTopLeague() {
    const int count = static_cast<int>(_scroller->ItemCount());
    if (count == 0) return false;
    const float p = _scroller->CurrentScrollPos().y;
    if (p - _scroller->ContentHeight() > _scroller->ViewportHeight()) return false;
    TrophyRoadScrollerItem& last = _scroller->Item(count - 1);
    if (!last.scrollableElement || !last.scrollableElement->IsMajorMilestone()) return false;
    // Searching from the last index makes the last item itself the previous milestone and leaves
    // next null, as nothing follows it.
    Keep(TryFindLeague(LeagueSwitchDirection::DOWN, count - 1),
         TryFindLeague(LeagueSwitchDirection::UP, count - 1));
    ChangeLeague(LeagueSwitchDirection::UP);
    return true;
}

void TrophyRoadLeagueInfoButtonsManager::Keep(Found previous, Found next) {
    _prevLeagueScrollerItem = previous.item;
    _prevLeagueTrophyRoadScrollableElement = previous.entry;
    _nextLeagueScrollerItem = next.item;
    _nextLeagueTrophyRoadScrollableElement = next.entry;
}

// Leagues below the champion threshold show ahead of the player's progress; from the threshold up
// the player must have reached them. With a threshold of 5000, a league at 3000 shows at 100
// trophies, but one at 5000 needs 5000. The manager must not be null; the scroll handler has
// tested it.
bool TrophyRoadLeagueInfoButtonsManager::CanDisplayLeague(const League& league) const {
    TrophyRoadManager* manager = Manager();
    if (league.Trophies() < manager->ChampionTrophiesValue()) return true;
    return manager->GetCurrentTrophiesValue() >= league.Trophies();
}

// The league is read from the previous milestone; the direction only picks the clips. If no button
// is free or the league may not be displayed, the current button stays and no event is sent.
void TrophyRoadLeagueInfoButtonsManager::ChangeLeague(LeagueSwitchDirection direction) {
    if (!_prevLeagueTrophyRoadScrollableElement) return;
    const LeaguePtr league = _prevLeagueTrophyRoadScrollableElement->CurrentLeague();
    if (!league) return;
    LeagueInfoButton* current = _currentLeagueInfoButton.Get();
    // Leagues that share a sprite id count as the same, so passing between them neither slides the
    // buttons nor sends an event.
    if (current && current->League() &&
        (current->League() == league || current->League()->SpriteId() == league->SpriteId()))
        return;
    LeagueInfoButton* taken = nullptr;
    for (const auto& button : _buttons) {
        if (button && !button->Active()) {
            taken = button.Get();
            break;
        }
    }
    if (!taken || !CanDisplayLeague(*league)) return;
    const bool instant = current == nullptr;
    if (instant) {
        taken->Display();
    } else {
        current->HideAnim(direction);
        taken->DisplayAnim(direction);
    }
    // The new button is current and filled before the event goes out, so a listener that asks for
    // CurrentButton finds the new league.
    _currentLeagueInfoButton = taken;
    taken->Init(league);
    if (events::EventBus* bus = GameBus())
        bus->DispatchEvent(TrophyRoadSetLeagueEvent(league, instant));
}

// ---- CycleWidgetContainer ----

void CycleWidgetContainer::Awake() {
    // The flag and the hidden clip set one starting state. Setup compares against the flag, so
    // both have to change together.
    _isActive = false;
    Play(HIDE_INSTANT);
    if (events::EventBus* bus = GameBus())
        bus->AddListener(this, &CycleWidgetContainer::OnTrophyRoadSetLeagueEvent);
    // A road shown outside the game's flow (tools, benchmarks) has no page opening to hear.
    if (!UIFlowManager::ConfigsSet()) return;
    UIFlowManager::AddListener(
        UIFlowManager::State::Open, uiflow::UIIds::TrophyRoadPage,
        uiflow::CallbackDelegate(this, &CycleWidgetContainer::OnOpenTrophyRoadPage));
}

void CycleWidgetContainer::OnDestroy() {
    if (events::EventBus* bus = GameBus())
        bus->RemoveListener(this, &CycleWidgetContainer::OnTrophyRoadSetLeagueEvent);
    if (!UIFlowManager::ConfigsSet()) return;
    UIFlowManager::RemoveListener(
        UIFlowManager::State::Open, uiflow::UIIds::TrophyRoadPage,
        uiflow::CallbackDelegate(this, &CycleWidgetContainer::OnOpenTrophyRoadPage));
}

// League changes on the road use the DISPLAY and HIDE clips, whatever the event's instant flag
// says.
void CycleWidgetContainer::OnTrophyRoadSetLeagueEvent(TrophyRoadSetLeagueEvent event) {
    Setup(event.league, false);
}

// Refreshes a widget that is already showing, using the instant clip if it has to hide. A hidden
// one waits for a league event.
void CycleWidgetContainer::OnOpenTrophyRoadPage(const uiflow::Payload&) {
    if (!_isActive) return;
    if (TrophyRoadManager* manager = RoadManager()) Setup(manager->GetCurrentLeague(), true);
}

void CycleWidgetContainer::Play(const char* clip) {
    if (animation && !clipFolder.empty()) animation->Play(clipFolder + "/" + clip);
}

void CycleWidgetContainer::ShowCycle() {
    EndlessCycleManager* endless = RoadScreenEndless();
    const GeneratedIsland* island = RoadScreenIsland();
    if (!endless || !island) return;
    const GeneratedCycle* cycle = endless->CurrentGeneratedCycle().get();
    const int32_t done = island->IslandNumber();
    if (title) {
        const std::map<std::string, std::string> tags = {
            {CURRENT_CUP_COUNT, std::to_string(done)},
            {TOTAL_CUP_COUNT, std::to_string(cycle ? cycle->TotalIslandCount() : 0)}};
        title->SetText(uiflow::Localize::TranslateWithTags(
            EndlessCycleManager::X_MEGA_CUP_COMPLETED_KEY, &tags));
    }
    if (resourceDisplayer) resourceDisplayer->Set(endless->CurrentCycleReward());
    for (size_t i = 0; i < gauges.size(); ++i) {
        if (!gauges[i]) continue;
        // The island number serves as the count of done gauges: with 3 and five gauges, indices 0
        // to 2 are done, 3 and 4 still to do.
        if (static_cast<int32_t>(i) < done) {
            gauges[i]->SetDoneState(false);
        } else {
            gauges[i]->SetToDoState();
        }
    }
}

// With a generator maximum of 5000, a league at 5000 shows the widget and one at 4999 hides it.
// Without a league, manager or generator the present state is kept.
void CycleWidgetContainer::Setup(const LeaguePtr& league, bool instant) {
    TrophyRoadManager* manager = RoadManager();
    if (!league || !manager || !manager->Generator()) return;
    const bool wanted = league->Trophies() >= manager->Generator()->MaxTrophiesValue();
    // Runs before the comparison below, so a widget that stays visible still gets new counts while
    // its clip does not play again.
    if (wanted) ShowCycle();
    if (wanted == _isActive) return;
    _isActive = wanted;
    if (wanted) {
        Play(instant ? DISPLAY_INSTANT : DISPLAY);
    } else {
        Play(instant ? HIDE_INSTANT : HIDE);
    }
}

// ---- Registration ----

REGISTER_TYPE(IslandTrophyTitle, engine::Behaviour) {
    type.Field("text", &IslandTrophyTitle::text, engine::Optional);
    type.Field("vertexGradient", &IslandTrophyTitle::vertexGradient, engine::Optional);
}

REGISTER_TYPE(LeagueInfoButton, engine::Behaviour) {
    using B = LeagueInfoButton;
    // The references marked optional are tested for null before use in the methods above, so a
    // button can work without some of its parts.
    type.Field("_canvasGroup", &B::_canvasGroup, engine::Optional);
    type.Field("_titleText", &B::_titleText, engine::Optional);
    type.Field("trophyTitle", &B::trophyTitle, engine::Optional);
    type.Field("_topPlayerText", &B::_topPlayerText, engine::Optional);
    type.Field("_megaCupCompletedText", &B::_megaCupCompletedText, engine::Optional);
    type.Field("_leagueImage", &B::_leagueImage, engine::Optional);
    type.Field("_leagueInfoButton", &B::_leagueInfoButton, engine::Optional);
    type.Field("_animation", &B::_animation, engine::Optional);
    type.Field("_displayAnimUp", &B::_displayAnimUp);
    type.Field("_displayAnimDown", &B::_displayAnimDown);
    type.Field("_hideAnimUp", &B::_hideAnimUp);
    type.Field("_hideAnimDown", &B::_hideAnimDown);
}

REGISTER_TYPE(TrophyRoadLeagueInfoButtonsManager, engine::Behaviour) {
    using M = TrophyRoadLeagueInfoButtonsManager;
    type.Field("_scrollOffset", &M::_scrollOffset);
    type.Field("_leagueInfoButtonTemplate", &M::_leagueInfoButtonTemplate);
    type.Field("_parent", &M::_parent);
}

REGISTER_TYPE(CycleWidgetContainer, engine::Behaviour) {
    type.Field("animation", &CycleWidgetContainer::animation, engine::Optional);
    type.Field("title", &CycleWidgetContainer::title, engine::Optional);
    type.Field("gauges", &CycleWidgetContainer::gauges);
    type.Field("resourceDisplayer", &CycleWidgetContainer::resourceDisplayer, engine::Optional);
    type.Field("clipFolder", &CycleWidgetContainer::clipFolder);
}

}  // namespace game
