/*
 * Presents the weekly theme as the result of a spinning wheel, though the result is settled before
 * the spin: it comes in with the open payload. `OnOpen` copies that theme and `Initialize` fills
 * in the texts, builds the wheel's entries, finds the entry for the theme and starts the delayed
 * launch. When the selector reports the end of its spin, the popup plays its selection clip. A tap
 * then opens the trophy road page, waits for the end clip, refreshes the reminder on that page and
 * closes the popup.
 */
#include "progression/road/weekly_theme_wheel_popup.h"

#include <chrono>
#include <map>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/resources/resource_asset_center.h"
#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "progression/road/trophy_road_menu.h"
#include "progression/trophyroad/weekly/weekly_theme_manager.h"
#include "services/logging/zem_log.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_element.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using pellwick::logging::ZemLog;
using uiflow::UIFlowManager;
using uiflow::UIIds;

namespace {

void SetIcon(engine::ui::Image* image, const WeeklyTheme& theme) {
    if (!image) return;
    const std::string sprite = ResourceSpriteName(theme.TagSprite());
    // A theme without a sprite name leaves the earlier picture in place.
    if (!sprite.empty()) image->SetSprite(sprite);
    image->SetPreserveAspect(true);
}

}  // namespace

// ---- WeeklyWheelItem ----

void WeeklyWheelItem::Init(const WeeklyThemePtr& theme, int index) {
    if (!theme) return;
    SetIcon(_image.Get(), *theme);
    if (_name) _name->SetText(theme->TagId());
    if (_animation && !_initClip.empty()) _animation->Play(_initClip);
    // The check for an empty list also guards the modulo below against a division by zero.
    if (_bgGradient && !_graphicUITheme.empty()) {
        // Gradients repeat along the wheel: with 3 of them, index 7 takes number 1.
        const WeeklyWheelGradient& gradient =
            _graphicUITheme[static_cast<size_t>(index) % _graphicUITheme.size()];
        _bgGradient->SetTop(gradient.at0);
        _bgGradient->SetBottom(gradient.at1);
    }
}

void WeeklyWheelItem::LaunchSelectAnim() {
    if (_animation && !_selectedClip.empty()) _animation->Play(_selectedClip);
}

// ---- WeeklyInitItem ----

WeeklyInitItem::WeeklyInitItem(engine::ui::RectTransform& itemTemplate, WeeklyThemePtr theme)
    : _weeklyTheme(std::move(theme)) {
    // Keeps the address of the template, not a copy, so the template has to outlive the entry.
    template_ = &itemTemplate;
}

// The entry owns the theme and the view only displays it, so a view is filled when it becomes
// visible. The index serves only to pick the background gradient.
void WeeklyInitItem::OnBecameVisible(randomitemselector::ui::UIRandomItem&, WeeklyWheelItem& view,
                                     int index) {
    view.Init(_weeklyTheme, index);
    if (_weeklyTheme) view.GetSceneObject().SetName(_weeklyTheme->TagId());
}

void WeeklyInitItem::OnSelected(randomitemselector::ui::UIRandomItem&, WeeklyWheelItem& view) {
    view.LaunchSelectAnim();
}

// ---- WeeklyThemeWheelPopup ----

void WeeklyThemeWheelPopup::Awake() {
    AUIFlowBehaviour::Awake();
    if (_tapToContinueButton)
        _tapToContinueButton->onClick.Add(this, &WeeklyThemeWheelPopup::OnTapToContinueClick);
    // The selector drives the next step: `PlaySelectAnimation` runs when its launch animation
    // completes, not after a fixed time.
    if (_randomItemSelector)
        _randomItemSelector->onLaunchAnimCompleted.Add(this,
                                                       &WeeklyThemeWheelPopup::PlaySelectAnimation);
}

void WeeklyThemeWheelPopup::OnDestroy() {
    if (_tapToContinueButton)
        _tapToContinueButton->onClick.Remove(this, &WeeklyThemeWheelPopup::OnTapToContinueClick);
    if (_randomItemSelector)
        _randomItemSelector->onLaunchAnimCompleted.Remove(
            this, &WeeklyThemeWheelPopup::PlaySelectAnimation);
    // The base class is torn down last, mirroring `Awake`, where it is set up first.
    AUIFlowBehaviour::OnDestroy();
}

void WeeklyThemeWheelPopup::OnOpen(const uiflow::Payload& payload) {
    const WeeklyTheme* theme = payload.TryAs<WeeklyTheme>();
    // A payload of another type is ignored: nothing is filled in and no spin starts.
    if (!theme) return;
    // A copy: a new week replaces the manager's theme while the popup still shows this one.
    Initialize(std::make_shared<WeeklyTheme>(*theme));
}

// Translated on first use and then kept with its theme marker still inside, so the same text
// serves any later theme.
const std::string& WeeklyThemeWheelPopup::LocalizedWeeklyChosenThemeDesc() {
    if (!_localizedWeeklyChosenThemeDesc)
        _localizedWeeklyChosenThemeDesc = uiflow::Localize::Translate(WeeklyChosenThemeDesc);
    return *_localizedWeeklyChosenThemeDesc;
}

void WeeklyThemeWheelPopup::Initialize(const WeeklyThemePtr& theme) {
    if (!theme) return;
    // An earlier tap to continue has disabled the button, so each new theme enables it again.
    if (_tapToContinueButton) _tapToContinueButton->SetInteractable(true);
    _selectedWeeklyTheme = theme;
    const std::string localizedTag = theme->LocalizedTagId();
    SetIcon(_overlayRefs.icon.Get(), *theme);
    if (_overlayRefs.id) _overlayRefs.id->SetText(localizedTag);
    if (_overlayRefs.description) _overlayRefs.description->SetText(theme->WeeklyDescription());
    if (_chosenWeeklyDesc) {
        // Must be a copy, because the replacement below would otherwise consume the marker in the
        // cached text.
        std::string text = LocalizedWeeklyChosenThemeDesc();
        static constexpr std::string_view Tag = "{[THEME]}";
        // The search resumes behind the inserted name, so a name containing the marker cannot
        // cause an endless loop. With "Play {[THEME]} now" and "Ice", the marker is found at 5,
        // the text becomes "Play Ice now" and the search goes on from 8.
        for (size_t at = text.find(Tag); at != std::string::npos;
             at = text.find(Tag, at + localizedTag.size()))
            text.replace(at, Tag.size(), localizedTag);
        _chosenWeeklyDesc->SetRichText(true);
        _chosenWeeklyDesc->SetText(text);
    }
    // The order matters: `SelectEntry` searches the entries built here, and the launch routine
    // needs the entry it selects.
    BuildEntries();
    SelectEntry(theme);
    if (_graphicUIThemeApplier)
        _graphicUIThemeApplier->ApplyThemeNamed(std::string(ThemePrefix) + theme->TagId());
    // Ends a launch still waiting out its delay for a previous theme.
    _launch.Stop();
    _launch = LaunchRoutine();
}

void WeeklyThemeWheelPopup::BuildEntries() {
    // An initialised selector keeps its entries, so the wheel is filled once and later themes are
    // looked up among the same entries. Returning before the lists are cleared keeps them in step
    // with what the selector was given.
    if (!_randomItemSelector || _randomItemSelector->Initialized() || !_itemTemplate) return;
    auto* weekly = RunningManager<WeeklyThemeManager>();
    if (!weekly) return;
    _entries.clear();
    _initItems.clear();
    for (const WeeklyThemePtr& possible : weekly->Picker().PossibleWeeklyThemes()) {
        auto entry = std::make_shared<WeeklyInitItem>(*_itemTemplate, possible);
        // Both lists share the same objects: `_entries` is searched by id, and `_initItems` is
        // what the selector takes.
        _entries.push_back(entry);
        _initItems.push_back(entry);
    }
    // The selector stays uninitialised here, so the next `Initialize` tries to build the wheel
    // again.
    if (_initItems.empty()) return;
    _randomItemSelector->Init(_initItems, ItemsToDisplay);
}

// Compares ids rather than pointers, since the popup's theme is a copy and never the same object
// as the one in the picker's list.
void WeeklyThemeWheelPopup::SelectEntry(const WeeklyThemePtr& theme) {
    _selectedInitItem = nullptr;
    // Runs backwards without stopping, so the lowest index wins among equal ids: with matches at 1
    // and 4, entry 1 is assigned last and stays.
    for (auto it = _entries.rbegin(); it != _entries.rend(); ++it)
        if ((*it)->Id() == theme->TagId()) _selectedInitItem = *it;
    if (!_selectedInitItem)
        ZemLog::Error(LogEmitter(), "The wheel holds no theme " + theme->TagId());
}

engine::Routine WeeklyThemeWheelPopup::LaunchRoutine() {
    // With no matching entry the wheel does not spin, but the texts are already filled in and the
    // button still closes the popup.
    if (!_randomItemSelector || !_selectedInitItem) co_return;
    // The selector learns the chosen entry before the delay, and the launch after it must name the
    // same entry and transform.
    _randomItemSelector->SetupInitItemsToEnableSkip(_selectedInitItem, _selectedItemTransform);
    co_await engine::WaitSeconds(std::chrono::duration<double>(_delayBeforeWheelLaunch));
    _randomItemSelector->TryLaunchAnim(_selectedInitItem, _selectedItemTransform);
}

void WeeklyThemeWheelPopup::PlaySelectAnimation() {
    if (_animation && !_selectWeeklyClip.empty()) _animation->Play(_selectWeeklyClip);
}

void WeeklyThemeWheelPopup::PlayEndAnimClip() {
    if (_animation && !_endAnimClip.empty()) _animation->Play(_endAnimClip);
}

void WeeklyThemeWheelPopup::OnTapToContinueClick() {
    // Ignores further calls while closing, so the page is not opened twice. Disabling the button
    // alone would not cover calls that reach this registered method another way.
    if (_closing.IsRunning()) return;
    if (_tapToContinueButton) _tapToContinueButton->SetInteractable(false);
    _closing = CloseRoutine();
}

// The page is opened while the end clip is still playing, and the popup goes only once the clip's
// length has passed. Without a clip the wait is zero seconds.
engine::Routine WeeklyThemeWheelPopup::CloseRoutine() {
    PlayEndAnimClip();
    UIFlowManager::OpenElement(
        UIIds::TrophyRoadPage,
        uiflow::Payload::Of(TrophyRoadMenu::WeeklyThemeOpenParam{_selectedWeeklyTheme}));
    const float length =
        _endAnimClip.empty() ? 0.f : engine::animation::ClipPlayer::ClipLength(_endAnimClip);
    co_await engine::WaitSeconds(std::chrono::duration<double>(length));
    uiflow::UIConfig* shown = nullptr;
    // Looked up after the wait because another page may have come up meanwhile; the reminder is
    // refreshed only if the trophy road page is the one displayed and its element exists.
    if (UIFlowManager::TryGetCurrentlyDisplayedConfig(uiflow::UILayerIds::PageLayer, shown) &&
        shown && shown->Id() == UIIds::TrophyRoadPage) {
        if (uiflow::UIFlowElement* element = shown->InstantiatedElement())
            if (auto* menu = element->GetSceneObject().GetComponentInChildren<TrophyRoadMenu>())
                menu->UpdateWeeklyThemeReminder();
    }
    // Kept as the last step, since `DESTROY` takes down the popup that this routine belongs to.
    UIFlowManager::CloseElement(Id(), {}, false, uiflow::UIConfig::CloseStrategy::DESTROY);
}

// ---- Registration ----

REGISTER_TYPE(WeeklyWheelGradient) {
    type.Field("at0", &WeeklyWheelGradient::at0);
    type.Field("at1", &WeeklyWheelGradient::at1);
}

REGISTER_TYPE(WeeklyWheelItem, engine::Behaviour) {
    using W = WeeklyWheelItem;
    type.Field("_image", &W::_image);
    type.Field("_name", &W::_name, engine::Optional);
    type.Field("_animation", &W::_animation, engine::Optional);
    type.Field("_selectedClip", &W::_selectedClip);
    type.Field("_initClip", &W::_initClip);
    type.Field("_graphicUITheme", &W::_graphicUITheme);
    // Without a gradient component the item keeps its own background, whatever `_graphicUITheme`
    // holds.
    type.Field("_bgGradient", &W::_bgGradient, engine::Optional);
}

// Registered as a type of its own because the popup exposes `_overlayRefs` as one nested field.
REGISTER_TYPE(WeeklyThemeWheelPopup::WeeklyThemeOverlayRefs) {
    using O = WeeklyThemeWheelPopup::WeeklyThemeOverlayRefs;
    type.Field("icon", &O::icon);
    type.Field("id", &O::id);
    type.Field("description", &O::description, engine::Optional);
}

REGISTER_TYPE(WeeklyThemeWheelPopup, uiflow::AUIFlowBehaviour) {
    using P = WeeklyThemeWheelPopup;
    type.Field("_delayBeforeWheelLaunch", &P::_delayBeforeWheelLaunch);
    type.Field("_animation", &P::_animation, engine::Optional);
    type.Field("_selectWeeklyClip", &P::_selectWeeklyClip);
    type.Field("_endAnimClip", &P::_endAnimClip);
    type.Field("_overlayRefs", &P::_overlayRefs);
    // Without an applier the popup keeps its present look; otherwise the theme applied is named by
    // `ThemePrefix` followed by the theme's id.
    type.Field("_graphicUIThemeApplier", &P::_graphicUIThemeApplier, engine::Optional);
    type.Field("_itemTemplate", &P::_itemTemplate);
    type.Field("_randomItemSelector", &P::_randomItemSelector);
    type.Field("_tapToContinueButton", &P::_tapToContinueButton);
    type.Field("_chosenWeeklyDesc", &P::_chosenWeeklyDesc, engine::Optional);
    type.Field("_selectedItemTransform", &P::_selectedItemTransform, engine::Optional);
    type.Method("OnTapToContinueClick", &P::OnTapToContinueClick);
    type.Method("PlaySelectAnimation", &P::PlaySelectAnimation);
    type.Method("PlayEndAnimClip", &P::PlayEndAnimClip);
}

}  // namespace game
