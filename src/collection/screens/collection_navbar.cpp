/*
 * Runs the collection screens' bar with its title, item count, sort button and page tabs. A screen
 * fills it through InitNavbar on the manager, which forwards to the CollectionNavbar that
 * registered itself last, in Awake or OnEnable; a bar must therefore be registered before the
 * call. In the other direction, SwitchTab gives the page's config to the manager, which points the
 * bottom bar's element at it. OpenTab only asks the UI flow for a page, and the highlight moves
 * when Init runs with navigation on. A press on the sort button calls the function the screen
 * supplied.
 */
#include "collection/screens/collection_navbar.h"

#include "core/managers/plain_managers.h"

#include "analytics/analytics_service.h"
#include "collection/screens/hof_button.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/animation/animator.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "services/core/services_manager.h"
#include "ui/flow/navbar/nav_bar_element.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {
namespace {

uiflow::SoundManager* FindSoundManager() { return RunningManager<uiflow::SoundManager>(); }

pellwick::analytics::AnalyticsService* FindAnalytics() {
    return pellwick::services::ServicesManager::Instance()
        .GetService<pellwick::analytics::AnalyticsService>();
}

}  // namespace

CollectionNavbarManager* FindCollectionNavbarManager() {
    return RunningManager<CollectionNavbarManager>();
}

// ---- CollectionNavbarButton --------------------------------------------------------------------

void CollectionNavbarButton::Set(bool selected) {
    if (engine::animation::Animator* player = animation.Get())
        player->Play(selected ? ANIM_SELECT_TAB : ANIM_UNSELECT_TAB);
}

REGISTER_TYPE(CollectionNavbarButton, engine::Behaviour) {
    type.FullName("Game.CollectionNavbarButton");
    type.Field("animation", &CollectionNavbarButton::animation, engine::FieldFlags::Optional);
}

// ---- CollectionNavbar --------------------------------------------------------------------------

void CollectionNavbar::Awake() {
    _lazySoundManager = engine::Lazy<uiflow::SoundManager>(&FindSoundManager);
    if (engine::ui::Button* button = sortButton.Get())
        button->onClick.Add(this, &CollectionNavbar::OnSortButton);
    if (CollectionNavbarManager* manager = lazyCollectionNavbarManager.Get())
        manager->SetNavbar(this);
    BuildTabs();
}

void CollectionNavbar::BuildTabs() {
    // Assigns the whole map, so a repeated call replaces the entries and picks up the current
    // button and config references. A page missing from this map has no tab to highlight, and
    // OpenTab ignores it.
    navbarButtons = {
        {CollectionPage::Gadgets, {uiflow::UIIds::EquipmentPage, gadgetButton, gadgetConfig}},
        {CollectionPage::Skins, {uiflow::UIIds::SkinCollection, skinButton, skinConfig}},
        {CollectionPage::Emojis, {uiflow::UIIds::EmojiCollection, emojiButton, emojiConfig}},
    };
}

void CollectionNavbar::OnEnable() {
    // Each collection screen carries a bar: the one shown is the one the screens fill.
    if (CollectionNavbarManager* manager = lazyCollectionNavbarManager.Get())
        manager->SetNavbar(this);
}

void CollectionNavbar::OnDestroy() {
    // Undoes the subscription made in Awake; otherwise the button could call into a destroyed bar.
    if (engine::ui::Button* button = sortButton.Get())
        button->onClick.Remove(this, &CollectionNavbar::OnSortButton);
}

void CollectionNavbar::Init(const std::string& localisedTitle, const std::string& count,
                            const std::string& sortText, SortFunction sort,
                            CollectionPage openedPage, bool navigation) {
    // Each widget is checked separately, so a missing one skips only its own step.
    if (engine::ui::Text* label = title.Get()) label->SetText(localisedTitle);
    if (engine::ui::Text* label = itemCount.Get()) label->SetText(count);
    SetSortButtonText(sortText);
    onSort = std::move(sort);
    // Has to come before SwitchTab and ShowTabs, which both read the map.
    BuildTabs();
    // Without navigation the page is neither recorded nor sent to the manager: the bottom bar's
    // element keeps its earlier target, and ShowTabs hides every tab.
    if (navigation) SwitchTab(openedPage);
    ShowTabs(navigation);
    if (HofButton* button = hofButton.Get()) button->Init();
}

void CollectionNavbar::ShowTabs(bool shown) {
    // A collection without a screen of its own has no tab to lead to, and a lone tab leads
    // nowhere.
    int32_t withScreen = 0;
    // Counted in a pass of its own because each tab's visibility depends on the total. With
    // configs for gadgets and skins only, the total is 2 and those two tabs show; with skins alone
    // it is 1 and all tabs are hidden.
    for (const auto& [page, tab] : navbarButtons) withScreen += static_cast<bool>(tab.UIConfig);
    for (const auto& [page, tab] : navbarButtons) {
        if (CollectionNavbarButton* button = tab.Button.Get())
            button->GetSceneObject().SetActive(shown && tab.UIConfig && withScreen > 1);
    }
}

void CollectionNavbar::SetSortButtonText(const std::string& text) {
    engine::ui::Text* label = sortButtonText.Get();
    if (!label) return;
    // The text may carry `:c:` where the arrow colour belongs. Each one is replaced by this value,
    // and a text without it is shown unchanged.
    const std::string hex = "#" + arrowColor.ToHexRgb();
    std::string shown = text;
    for (size_t at = shown.find(":c:"); at != std::string::npos; at = shown.find(":c:", at)) {
        shown.replace(at, 3, hex);
        // Moves past the inserted colour so that the search goes on behind it. In "A :c: B" the
        // marker at 2 turns into seven characters when the colour has six hex digits, and the
        // search resumes at 9.
        at += hex.size();
    }
    label->SetText(shown);
}

void CollectionNavbar::SwitchTab(CollectionPage page) {
    // The old tab is unselected before `_openedPage` is overwritten, as that field is the only
    // record of it. When the same page is opened again, its button gets false and then true, so it
    // ends up selected.
    if (const auto found = navbarButtons.find(_openedPage); found != navbarButtons.end()) {
        if (CollectionNavbarButton* button = found->second.Button.Get()) button->Set(false);
    }
    // Recorded even for a page without a tab, in which case the bottom bar's target stays as it
    // was.
    _openedPage = page;
    const auto found = navbarButtons.find(page);
    if (found == navbarButtons.end()) return;
    if (CollectionNavbarManager* manager = lazyCollectionNavbarManager.Get())
        manager->SetConfig(found->second.UIConfig.Get());
    if (CollectionNavbarButton* button = found->second.Button.Get()) button->Set(true);
}

void CollectionNavbar::OpenTab(CollectionPage page) {
    // `_openedPage` is not changed in this method. It follows when the opened screen calls Init
    // with navigation, so a page that does not open leaves the highlight where it is.
    if (page == _openedPage) return;
    const auto found = navbarButtons.find(page);
    if (found == navbarButtons.end()) return;
    uiflow::UIFlowManager::OpenElement(found->second.UIIds);
}

void CollectionNavbar::OnSortButton() {
    // Empty before the first Init, and also when a screen supplies no sort function; the press
    // then does nothing.
    if (!onSort) return;
    const std::string name = onSort();
    // An empty name from the sort function leaves the current label in place.
    if (!name.empty()) SetSortButtonText(name);
}

void CollectionNavbar::PlaySoundPadlockBreak() {
    // Silent when the lookup yields no sound manager; the four methods below behave the same way.
    if (uiflow::SoundManager* sounds = _lazySoundManager.Get()) sounds->PlayPadlockBreakSound();
}
void CollectionNavbar::PlayHofSoundFrameDiscover2() {
    if (uiflow::SoundManager* sounds = _lazySoundManager.Get())
        sounds->PlayHofSoundFrameDiscover2();
}
void CollectionNavbar::PlayNewAbilityVuipFx() {
    if (uiflow::SoundManager* sounds = _lazySoundManager.Get()) sounds->PlayNewAbilityVuipFx();
}
void CollectionNavbar::PlaySoundIconSnap() {
    if (uiflow::SoundManager* sounds = _lazySoundManager.Get()) sounds->PlayIconSnapSound();
}
void CollectionNavbar::PlaySoundIconSnapLight() {
    if (uiflow::SoundManager* sounds = _lazySoundManager.Get()) sounds->PlayIconSnapLightSound();
}

REGISTER_TYPE(CollectionNavbar, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.CollectionNavbar");
    // The title, count and sort widgets are registered without the Optional flag that the fields
    // from `arrowColor` on carry. The code still checks each widget for null before using it.
    type.Field("title", &CollectionNavbar::title);
    type.Field("itemCount", &CollectionNavbar::itemCount);
    type.Field("sortButtonText", &CollectionNavbar::sortButtonText);
    type.Field("sortButton", &CollectionNavbar::sortButton);
    type.Field("arrowColor", &CollectionNavbar::arrowColor, FieldFlags::Optional);
    type.Field("gadgetButton", &CollectionNavbar::gadgetButton, FieldFlags::Optional);
    type.Field("skinButton", &CollectionNavbar::skinButton, FieldFlags::Optional);
    type.Field("emojiButton", &CollectionNavbar::emojiButton, FieldFlags::Optional);
    type.Field("gadgetConfig", &CollectionNavbar::gadgetConfig, FieldFlags::Optional);
    type.Field("skinConfig", &CollectionNavbar::skinConfig, FieldFlags::Optional);
    type.Field("emojiConfig", &CollectionNavbar::emojiConfig, FieldFlags::Optional);
    type.Field("hofButton", &CollectionNavbar::hofButton, FieldFlags::Optional);
    // These names are plain strings, separate from the C++ members: whatever looks a method up by
    // name depends on the string staying the same when the member is renamed.
    type.Method("OpenGadgetPage", &CollectionNavbar::OpenGadgetPage);
    type.Method("OpenSkinPage", &CollectionNavbar::OpenSkinPage);
    type.Method("OpenEmojiPage", &CollectionNavbar::OpenEmojiPage);
    type.Method("PlaySoundPadlockBreak", &CollectionNavbar::PlaySoundPadlockBreak);
    type.Method("PlayHofSoundFrameDiscover2", &CollectionNavbar::PlayHofSoundFrameDiscover2);
    type.Method("PlayNewAbilityVuipFx", &CollectionNavbar::PlayNewAbilityVuipFx);
    type.Method("PlaySoundIconSnap", &CollectionNavbar::PlaySoundIconSnap);
    type.Method("PlaySoundIconSnapLight", &CollectionNavbar::PlaySoundIconSnapLight);
}

// ---- CollectionNavbarManager -------------------------------------------------------------------

void CollectionNavbarManager::OnStart() {
    _lazyAnalyticsCenter = engine::Lazy<pellwick::analytics::AnalyticsService>(&FindAnalytics);
    SetIsStarted(true);
}

void CollectionNavbarManager::InitNavbar(const std::string& localisedTitle,
                                         const std::string& count, const std::string& sortText,
                                         CollectionNavbar::SortFunction sort,
                                         CollectionNavbar::CollectionPage openedPage,
                                         bool navigation) {
    // Without a registered bar the call does nothing, and the values are not kept for a bar that
    // appears later.
    if (CollectionNavbar* bar = navbar.Get())
        bar->Init(localisedTitle, count, sortText, std::move(sort), openedPage, navigation);
}

void CollectionNavbarManager::SetNavbarElement(uiflow::NavBarElement* element) {
    navbarElement = engine::Ref<uiflow::NavBarElement>(element);
}

void CollectionNavbarManager::SetConfig(uiflow::UIConfig* config) {
    // Needs an element from an earlier SetNavbarElement; without one the config is dropped, not
    // remembered.
    if (uiflow::NavBarElement* element = navbarElement.Get()) element->SetIndex(config);
}

void CollectionNavbarManager::SendSortButtonAnalytics(
    const std::string& tab, const std::map<std::string, std::any>& sorterParameters, bool filter) {
    pellwick::analytics::AnalyticsService* analytics = _lazyAnalyticsCenter.Get();
    // A direct lookup covers the case where the lazy one yields nothing; if that fails as well,
    // the event is not sent.
    if (!analytics) analytics = FindAnalytics();
    if (!analytics) return;
    pellwick::analytics::AnalyticsParameters parameters;
    for (const auto& [key, value] : sorterParameters) {
        // A value that FromAny cannot convert is left out, and the event still goes out with the
        // rest.
        if (auto param = pellwick::analytics::FromAny(value)) parameters[key] = std::move(*param);
    }
    // Set after the loop, so the tab wins over a sorter parameter that uses the same key.
    parameters[ANALYTICS_TAB] = tab;
    analytics->SendEvent(filter ? ANALYTICS_CHANGE_FILTER : ANALYTICS_CHANGE_SORTING, 1,
                         &parameters);
}

REGISTER_TYPE(CollectionNavbarManager, VIZORManager) {
    type.FullName("Game.CollectionNavbarManager");
}

QUORVANE_PLAIN_MANAGER(CollectionNavbarManager);

}  // namespace game
