/*
 * Places backdrops behind the scrolling trophy road at its milestone entries and holds the current
 * one still on screen while the entries move. The list is built in scroller order, and the current
 * background and its two neighbours are found from the scroll offset. Scrolling moves the shared
 * parent with the content, counter-moves the current background, then stops it where a neighbour's
 * span begins or ends. `Init` has to run first, since the layout steps read the scroller it
 * stores. `_backgrounds` has to stay in rising order of start height, because neighbours are taken
 * by index.
 */
#include "progression/road/trophy_road_backgrounds.h"

#include <algorithm>

#include "core/managers/game_manager.h"
#include "engine/async/scheduler.h"
#include "engine/assets/addressables.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/scroll_view.h"
#include "progression/road/trophy_road_list_entries.h"
#include "progression/road/road_screen_math.h"
#include "progression/trophyroad/endless/island_data.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "progression/trophyroad/weekly/weekly_theme.h"
#include "progression/trophyroad/weekly/weekly_theme_manager.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"

namespace game {

using engine::ui::RectTransform;

// ---- Backgrounds ----

RectTransform& ATrophyRoadBackground::RectTransform() const {
    return static_cast<engine::ui::RectTransform&>(GetTransform());
}

void ATrophyRoadBackground::ApplyTheme(const std::string& name) {
    auto* applier = GetComponent<uiflow::GraphicUIThemeApplier>();
    uiflow::GraphicUITheme* theme = nullptr;
    // A backdrop without a theme of its own keeps its authored look rather than another's.
    if (applier && uiflow::GraphicUIThemeManager::TryGetThemeFromName(ThemePrefix + name, theme))
        applier->ApplyTheme(theme);
}

// A null league is stored too, but leaves the current look in place.
void TrophyRoadLeagueBackground::InitLeague(const LeaguePtr& league) {
    _league = league;
    if (league) ApplyTheme(league->LeagueId());
}

void TrophyRoadWeeklyThemeBackground::InitWeeklyTheme(const std::string& tagId) {
    ApplyTheme(tagId);
}

// ---- TrophyRoadBgsManager ----

RectTransform& TrophyRoadBgsManager::Content() const { return *_scroller->ScrollRect()->content; }

float TrophyRoadBgsManager::ViewportHeight() const { return _scroller->ViewportHeight(); }

// The first call stores the scroller, subscribes to its scrolling and reads the weekly league and
// theme. Later calls keep those and ignore the argument, so the handler is not added twice, but
// they lay the backgrounds out again.
void TrophyRoadBgsManager::Init(TrophyRoadVerticalPooledScroller& scroller) {
    auto* manager = RoadScreenManager();
    if (!_initialised) {
        _initialised = true;
        _scroller = &scroller;
        scroller.scrollEvent.Add(this, &TrophyRoadBgsManager::ScrollerOnscrollEvent);
        if (manager) {
            _weeklyLeague = WeeklyLeagueOf(*manager);
            WeeklyThemeManager* weekly = manager->GetWeeklyThemeManager();
            if (weekly && weekly->WeeklyTheme()) _weeklyTheme = weekly->WeeklyTheme()->TagId();
        }
    }
    // Read again on later calls, because the weekly look depends on the league the player is in
    // now.
    if (manager) _myCurrentLeague = manager->GetCurrentLeague();
    if (!_parent || !_scroller->ScrollRect()) return;
    const RectTransform& content = Content();
    _parent->SetSizeDelta({content.Size().x, -content.Size().y});
    InitBackgrounds();
    _parent->SetAnchoredPosition(content.AnchoredPosition());
    // The parent must already hold the content's position, since the lookup takes the scroll
    // offset from it. The positioning after it needs the pointers that the lookup fills.
    RetrieveCurrentBackground();
    UpdateCurrentBackgroundPosition();
}

void TrophyRoadBgsManager::InitBackgrounds() {
    const float v = ViewportHeight();
    size_t k = 0;
    ATrophyRoadBackground* previous = nullptr;
    for (size_t i = 0; i < _scroller->ItemCount(); ++i) {
        TrophyRoadScrollerItem& item = _scroller->Item(i);
        TrophyRoadScrollableElement* entry = item.scrollableElement.get();
        if (!entry) continue;
        auto* island = dynamic_cast<IslandCycleScrollableElement*>(entry);
        const bool milestone = entry->IsMajorMilestone() || (island && island->isRegionMilestone());
        if (!milestone) continue;
        // An entry at 3000 with a height of 400, in a viewport of 1000, starts its background at
        // 3000 - 400 + 1000 = 3600.
        const float anchor = item.pos.y - item.size.y + v;
        if (previous) {
            // A span is known once the next milestone is reached: starts at 1000 and 2600 give the
            // first background 1600. The last background has no successor, so this loop leaves its
            // size alone.
            previous->SetSize({previous->Size().x, anchor - previous->RectTransform().AnchoredPosition().y});
            FitBackgroundSizeToLeagueSize(*previous);
        }
        // On a repeated layout the background already in slot `k` is moved rather than made again,
        // and it keeps its theme and name.
        if (k >= _backgrounds.size()) {
            ATrophyRoadBackground* made = nullptr;
            if (island) {
                made = MakeIslandBackground(*island);
            } else if (UsesWeeklyBackground(*entry) && _trophyRoadBackgroundWeeklyTemplate) {
                auto& copy = engine::SceneObject::Instantiate(
                    _trophyRoadBackgroundWeeklyTemplate->GetSceneObject(), _parent.Get());
                copy.SetActive(true);
                auto* weekly = copy.GetComponent<TrophyRoadWeeklyThemeBackground>();
                weekly->InitWeeklyTheme(_weeklyTheme);
                copy.SetName("Background" + _weeklyTheme);
                made = weekly;
            } else if (_trophyRoadBackgroundTemplate) {
                auto& copy = engine::SceneObject::Instantiate(
                    _trophyRoadBackgroundTemplate->GetSceneObject(), _parent.Get());
                copy.SetActive(true);
                auto* league = copy.GetComponent<TrophyRoadLeagueBackground>();
                const LeaguePtr& recordLeague = entry->CurrentLeague();
                league->InitLeague(recordLeague);
                copy.SetName("Background" + (recordLeague ? recordLeague->LeagueId() : ""));
                made = league;
            }
            // Neither `k` nor `previous` advances here, so the next milestone takes this slot and
            // the previous background's span is measured again up to it.
            if (!made) continue;
            _backgrounds.emplace_back(made);
        }
        ATrophyRoadBackground& background = *_backgrounds[k];
        background.RectTransform().SetAnchoredPosition({0, anchor});
        // `InitialPos` stays the fixed start of the span, while the anchored position changes with
        // scrolling. The lookup and both clamps measure from the fixed one.
        background.Init({0, anchor});
        previous = &background;
        ++k;
    }
}

// Answers null when the region, its template key or the parent is missing, or when the template
// fails to load, so callers skip that milestone and go on with the rest.
ATrophyRoadBackground* TrophyRoadBgsManager::MakeIslandBackground(
    const IslandCycleScrollableElement& entry) {
    const RegionSO* region = entry.regionSo.Get();
    if (!region || region->trophyRoadBackgroundTemplate.empty() || !_parent) return nullptr;
    engine::SceneObject* copy = nullptr;
    try {
        copy = &engine::Addressables::Instantiate(region->trophyRoadBackgroundTemplate, _parent.Get());
    } catch (const std::exception& error) {
        engine::Log::Error("the region background " + region->trophyRoadBackgroundTemplate +
                               " cannot load: " + error.what(),
                           TrophyRoadManager::LOG_EMITTER);
        return nullptr;
    }
    copy->SetActive(true);
    auto* background = copy->GetComponent<ATrophyRoadBackground>();
    if (!background) {
        engine::Log::Error("the region background " + region->trophyRoadBackgroundTemplate +
                               " has no road background",
                           TrophyRoadManager::LOG_EMITTER);
        // The copy is already in the scene under the parent, so it has to be destroyed before
        // giving up.
        engine::Object::Destroy(copy);
        return nullptr;
    }
    const std::string islandName = entry.islandSo ? entry.islandSo->Name() : "";
    copy->SetName(copy->Name() + "_Background" + islandName + "_" + region->Name());
    return background;
}

// The weekly look needs three things: the entry belongs to the weekly league, the player is in
// that league now, and the weekly feature is unlocked. Otherwise the entry gets the plain league
// background.
bool TrophyRoadBgsManager::UsesWeeklyBackground(const TrophyRoadScrollableElement& entry) const {
    if (!_weeklyLeague || !SameLeague(entry.CurrentLeague(), _weeklyLeague)) return false;
    if (!SameLeague(_weeklyLeague, _myCurrentLeague)) return false;
    TrophyRoadManager* manager = RoadScreenManager();
    WeeklyThemeManager* weekly = manager ? manager->GetWeeklyThemeManager() : nullptr;
    return weekly && weekly->IsFeatureUnlocked();
}

// Trims a background that is taller than its span, and never stretches a shorter one. For a span
// of 1600, a height of 2000 becomes 1600 and a height of 1200 stays. This keeps a background
// parked against the next one from reaching below its own start.
void TrophyRoadBgsManager::FitBackgroundSizeToLeagueSize(ATrophyRoadBackground& background) {
    RectTransform& rect = background.RectTransform();
    const float height = std::min(background.Size().y, rect.SizeDelta().y);
    if (height != rect.SizeDelta().y) rect.SetSizeDelta({rect.SizeDelta().x, height});
}

// Picks the last background that starts strictly below the scroll offset. With starts at 0, 1600
// and 3000, an offset of 1700 makes the second one current. When none qualifies the pointers stay
// empty, and positioning does nothing.
void TrophyRoadBgsManager::RetrieveCurrentBackground() {
    if (!_parent) return;
    const float p = -_parent->AnchoredPosition().y;
    _backgroundPointer = {};
    int currentIndex = -1;
    for (size_t i = 0; i < _backgrounds.size(); ++i) {
        if (!_backgrounds[i] || !(p > _backgrounds[i]->InitialPos().y)) continue;
        currentIndex = static_cast<int>(i);
    }
    if (currentIndex < 0) return;
    _backgroundPointer.current = _backgrounds[currentIndex];
    if (currentIndex > 0) _backgroundPointer.prev = _backgrounds[currentIndex - 1];
    if (currentIndex + 1 < static_cast<int>(_backgrounds.size()))
        _backgroundPointer.next = _backgrounds[currentIndex + 1];
    ATrophyRoadBackground* prev = _backgroundPointer.prev.Get();
    if (!prev) return;
    RectTransform& prevRect = prev->RectTransform();
    // Parks the previous background with its top edge on the current one's start: a start of 1600
    // and a height of 1200 put it at 400.
    prevRect.SetAnchoredPosition({prevRect.AnchoredPosition().x,
                                  _backgroundPointer.current->InitialPos().y - prevRect.SizeDelta().y});
    // The backgrounds further down are parked the same way, which also settles those passed over
    // by a long jump.
    for (int j = currentIndex - 2; j >= 0; --j) {
        RectTransform& rect = _backgrounds[j]->RectTransform();
        rect.SetAnchoredPosition(
            {rect.AnchoredPosition().x, _backgrounds[j + 1]->InitialPos().y - rect.SizeDelta().y});
    }
}

void TrophyRoadBgsManager::UpdateCurrentBackgroundPosition() {
    ATrophyRoadBackground* current = _backgroundPointer.current.Get();
    if (!current) return;
    // The parent carries the content's position, so the negated value cancels it: content at -1700
    // puts this background at 1700, and it stands still on screen.
    current->RectTransform().SetAnchoredPosition(-Content().AnchoredPosition());
    ClampToNext();
    ClampToPrevious();
}

// Stops the current background when its top would pass the next one's start. With that start at
// 1600 and a height of 1200, it follows the scroll up to 400 and then stays there.
void TrophyRoadBgsManager::ClampToNext() {
    ATrophyRoadBackground* next = _backgroundPointer.next.Get();
    ATrophyRoadBackground* current = _backgroundPointer.current.Get();
    if (!next || !current) return;
    RectTransform& rect = current->RectTransform();
    const float d = next->InitialPos().y - rect.AnchoredPosition().y;
    if (rect.SizeDelta().y < d) return;
    rect.SetAnchoredPosition({rect.AnchoredPosition().x, next->InitialPos().y - rect.SizeDelta().y});
    // `d` was measured before the parking above, so it still reflects the scroll offset. At zero
    // or less the view has reached the next span, and the pointers are looked up again.
    if (d <= 0) RetrieveCurrentBackground();
}

// Keeps the current background from going below the end of the previous span. The pointers are
// read afresh, because `ClampToNext` may just have changed them.
void TrophyRoadBgsManager::ClampToPrevious() {
    ATrophyRoadBackground* prev = _backgroundPointer.prev.Get();
    ATrophyRoadBackground* current = _backgroundPointer.current.Get();
    if (!prev || !current) return;
    RectTransform& rect = current->RectTransform();
    const float top = prev->InitialPos().y + prev->Size().y;
    const float a = rect.AnchoredPosition().y - top;
    if (a > 0) return;
    rect.SetAnchoredPosition({rect.AnchoredPosition().x, top});
    // The switch back waits until the view is a full viewport below the boundary, or the current
    // span if that is shorter. With a viewport of 1000 and a boundary at 1600, that is an offset
    // of 600; until then the previous background stays parked just beneath.
    if (a <= -std::min(ViewportHeight(), current->Size().y)) RetrieveCurrentBackground();
}

void TrophyRoadBgsManager::ScrollerOnscrollEvent() {
    if (!_parent || !_scroller || !_scroller->ScrollRect()) return;
    _parent->SetAnchoredPosition(Content().AnchoredPosition());
    UpdateCurrentBackgroundPosition();
}

void TrophyRoadBgsManager::RefreshIslandBackgrounds() {
    // Walking backwards keeps an erase from shifting the entries still to be visited.
    for (size_t i = _backgrounds.size(); i-- > 0;) {
        if (!dynamic_cast<TrophyRoadIslandBackground*>(_backgrounds[i].Get())) continue;
        engine::Object::Destroy(&_backgrounds[i]->GetSceneObject());
        _backgrounds.erase(_backgrounds.begin() + static_cast<std::ptrdiff_t>(i));
    }
    const float v = ViewportHeight();
    for (size_t i = 0; i < _scroller->ItemCount(); ++i) {
        TrophyRoadScrollerItem& item = _scroller->Item(i);
        auto* island = dynamic_cast<IslandCycleScrollableElement*>(item.scrollableElement.get());
        if (!island || !island->isRegionMilestone()) continue;
        ATrophyRoadBackground* made = MakeIslandBackground(*island);
        if (!made) continue;
        const float anchor = item.pos.y - item.size.y + v;
        made->RectTransform().SetAnchoredPosition({0, anchor});
        made->Init({0, anchor});
        // Appending keeps the list in rising order as long as the island milestones come after the
        // league ones in the scroller.
        _backgrounds.emplace_back(made);
    }
    RetrieveCurrentBackground();
    UpdateCurrentBackgroundPosition();
}

// Swaps the weekly league's background for one in the new theme, in the same slot and with the
// same start and span. Without such a background or the weekly template it returns early, and
// `_weeklyTheme` keeps its old value.
void TrophyRoadBgsManager::ReplaceBackground(const std::string& weeklyThemeTagId, bool animated) {
    size_t found = _backgrounds.size();
    for (size_t i = 0; i < _backgrounds.size(); ++i) {
        auto* league = dynamic_cast<TrophyRoadLeagueBackground*>(_backgrounds[i].Get());
        const bool weekly = dynamic_cast<TrophyRoadWeeklyThemeBackground*>(_backgrounds[i].Get());
        if (weekly || (league && _weeklyLeague && league->League() == _weeklyLeague)) {
            found = i;
            break;
        }
    }
    if (found == _backgrounds.size() || !_trophyRoadBackgroundWeeklyTemplate) return;
    engine::Ref<ATrophyRoadBackground> old = _backgrounds[found];
    auto& copy = engine::SceneObject::Instantiate(_trophyRoadBackgroundWeeklyTemplate->GetSceneObject(),
                                                  _parent.Get());
    copy.SetActive(true);
    auto* weekly = copy.GetComponent<TrophyRoadWeeklyThemeBackground>();
    weekly->Init(old->InitialPos());
    weekly->SetSize(old->Size());
    weekly->InitWeeklyTheme(weeklyThemeTagId);
    copy.SetName("Background" + weeklyThemeTagId);
    _backgrounds[found] = weekly;
    const float y = old->RectTransform().AnchoredPosition().y;
    if (animated) {
        // Starts one full width to the left, at the height where the old background stands. The
        // old one stays until the slide ends, so its place is not left empty.
        weekly->RectTransform().SetAnchoredPosition({-weekly->RectTransform().Size().x, y});
        _slide = SlideIn(weekly, old);
    } else {
        weekly->RectTransform().SetAnchoredPosition({0, y});
        engine::Object::Destroy(&old->GetSceneObject());
    }
    // The pointers may still name the old background, so they are looked up again now that the
    // slot holds the new one.
    RetrieveCurrentBackground();
    _weeklyTheme = weeklyThemeTagId;
}

engine::Routine TrophyRoadBgsManager::SlideIn(engine::Ref<ATrophyRoadBackground> replacement,
                                              engine::Ref<ATrophyRoadBackground> old) {
    constexpr float duration = 0.5f;
    const glm::vec2 from = replacement->RectTransform().AnchoredPosition();
    for (float elapsed = 0; elapsed < duration;) {
        co_await engine::NextFrame{};
        // The background may be destroyed while the routine waits for a frame, so it is tested
        // before use.
        if (!replacement) co_return;
        elapsed += static_cast<float>(engine::Clock::DeltaTime());
        const float t = std::min(1.0f, elapsed / duration);
        // Quadratic ease-out: halfway through, `eased` is 0.75, so a start at -1000 has come to
        // -250. At the end it is 1 and x lands on 0.
        const float eased = 1 - (1 - t) * (1 - t);
        // The height is read each frame, because scrolling can move the background during the
        // slide. Only x belongs to the animation.
        const glm::vec2 at = replacement->RectTransform().AnchoredPosition();
        replacement->RectTransform().SetAnchoredPosition({from.x * (1 - eased), at.y});
    }
    if (old) engine::Object::Destroy(&old->GetSceneObject());
}

// ---- Registration ----

REGISTER_TYPE(ATrophyRoadBackground, engine::Behaviour) {}
REGISTER_TYPE(TrophyRoadLeagueBackground, ATrophyRoadBackground) {}
REGISTER_TYPE(TrophyRoadWeeklyThemeBackground, ATrophyRoadBackground) {}
REGISTER_TYPE(TrophyRoadIslandBackground, ATrophyRoadBackground) {}

REGISTER_TYPE(TrophyRoadBgsManager, engine::Behaviour) {
    using M = TrophyRoadBgsManager;
    type.Field("_trophyRoadBackgroundTemplate", &M::_trophyRoadBackgroundTemplate);
    // Optional, because the layout falls back to the league template when this one is absent.
    type.Field("_trophyRoadBackgroundWeeklyTemplate", &M::_trophyRoadBackgroundWeeklyTemplate,
               engine::Optional);
    type.Field("_parent", &M::_parent);
}

}  // namespace game
