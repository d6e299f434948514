#include "ui/flow/navbar/nav_bar_element.h"

#include <algorithm>

#include "backend/connectivity/online_checker_service.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "engine/animation/animator.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "services/core/services_manager.h"
#include "ui/flow/badges/red_dot_ui.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/themes/graphic_ui_theme.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::uiflow {
namespace {

constexpr const char* SQUAD_POWER_CURRENCY = "currency_squadpower";
constexpr const char* NO_CONNECTION_TERM = "PLEASE_CHECK_YOUR_INTERNET_CONNECTION";

TrophyRoadManager* FindTrophyRoad() {
    GameManager* game = GameManager::Instance();
    return game ? game->GetManager<TrophyRoadManager>() : nullptr;
}

}  // namespace

// ---- NavBarElement ---------------------------------------------------------------------------

void NavBarElement::Awake() {
    _trophyRoadManager = engine::Lazy<TrophyRoadManager>(FindTrophyRoad);
    if (engine::ui::Button* button = _button.Get())
        button->onClick.Add(this, &NavBarElement::OnClick);
    if (_linkedConfigs.empty())
        engine::Log::Warning("Missing config for NavBarElement " + GetSceneObject().Name(),
                             "NavBarElement");
}

void NavBarElement::Start() {
    int trophies = trophyNumberCondition;
    if (!featureUnlock.empty()) {
        TrophyRoadManager* road = _trophyRoadManager.Get();
        trophies = road ? road->GetTrophiesForFeatureUnlock(featureUnlock) : 0;
    }
    _flyingTestCondition =
        Localize::TranslateSingleXParam(flyingTextConditionLocalizeKey, std::to_string(trophies));
}

void NavBarElement::OnEnable() { UpdateTheme(); }

void NavBarElement::UpdateTheme() {
    GraphicUITheme* wanted = TryGolden() ? goldTheme.Get() : normalTheme.Get();
    if (wanted == _currentTheme.Get()) return;
    _currentTheme = engine::Ref<GraphicUITheme>(wanted);
    if (GraphicUIThemeApplier* applier = graphicUIThemeApplier.Get()) applier->ApplyTheme(wanted);
}

bool NavBarElement::IsLocked() const {
    const engine::SceneObject* overlay = _lockedGameObject.Get();
    return overlay && overlay->ActiveInHierarchy();
}

void NavBarElement::FlyText(const std::string& message) {
    if (events::EventBusScriptable* holder = _eventBusScriptable.Get())
        holder->GetEventBus().DispatchEvent(FlyingTextEvent(message, {}), false);
}

void NavBarElement::OnButtonClick() {
    if (IsLocked()) {
        FlyText(_flyingTestCondition);
        return;
    }
    const int count = static_cast<int>(_linkedConfigs.size());
    if (index < 0 || index >= count) return;
    UIConfig* page = _linkedConfigs[index].Get();
    if (page && page->State() != UIConfig::StateEnum::OPENED) {
        UIFlowManager::OpenElement(*page, _configPayload, OpenType::DEFAULT, {});
        return;
    }
    if (!page || count < 2) return;
    index = (index + 1) % count;
    if (UIConfig* next = _linkedConfigs[index].Get())
        UIFlowManager::OpenElement(*next, _configPayload, OpenType::DEFAULT, {});
}

void NavBarElement::SetIndex(UIConfig* config) {
    const auto found =
        std::find_if(_linkedConfigs.begin(), _linkedConfigs.end(),
                     [config](const engine::Ref<UIConfig>& page) { return page.Get() == config; });
    if (config && found != _linkedConfigs.end())
        index = static_cast<int>(found - _linkedConfigs.begin());
}

void NavBarElement::ClickButton() {
    if (engine::ui::Button* button = _button.Get()) button->Click();
}

void NavBarElement::SetActive(bool lit) {
    if (engine::SceneObject* active = _activeGameObject.Get()) active->SetActive(lit);
    if (engine::SceneObject* inactive = _inactiveGameObject.Get()) inactive->SetActive(!lit);
}

void FadeBubble(engine::ui::CanvasGroup* bubble, float to, float duration) {
    if (!bubble) return;
    engine::animation::Sequence::KillAll(*bubble);
    if (duration <= 0 || bubble->Alpha() == to) {
        bubble->SetAlpha(to);
        return;
    }
    engine::Ref<engine::ui::CanvasGroup> group(bubble);
    engine::animation::Sequence::Create(*bubble).Append(
        engine::animation::Tweens::Float([group] { return group ? group->Alpha() : 0.0f; },
                                         [group](float alpha) {
                                             if (group) group->SetAlpha(alpha);
                                         },
                                         to, duration));
}

// ---- CollectionNavBarElement -----------------------------------------------------------------

void CollectionNavBarElement::Start() {
    NavBarElement::Start();
    if (engine::animation::ClipPlayer* animation = bubbleAnimation.Get()) animation->Play();
}

bool CollectionNavBarElement::TryGolden() {
    // TODO(collection): false with the bubble's alpha at 0 while the hall of fame is locked;
    // once open, true if some frame on show holds an item waiting to be revealed.
    const bool ready = false;
    UIConfig* shown = nullptr;
    const bool homeShown =
        mainPageConfigLayer &&
        UIFlowManager::TryGetCurrentlyDisplayedConfig(*mainPageConfigLayer, shown) &&
        shown == mainPageUiConfig.Get();
    FadeBubble(bubbleHolderCanvas.Get(), ready && homeShown ? 1.0f : 0.0f, FADE_DURATION);
    return ready;
}

// ---- LiveEventNavBarElement ------------------------------------------------------------------

void LiveEventNavBarElement::Awake() {
    NavBarElement::Awake();
    _noConnection = Localize::Translate(NO_CONNECTION_TERM);
    GameManager* game = GameManager::Instance();
    auto* currencies = game ? game->GetManager<CurrencyManager>() : nullptr;
    Currency* squadPower = nullptr;
    if (currencies && currencies->IsStarted() &&
        currencies->TryGetCurrencyFromId(SQUAD_POWER_CURRENCY, squadPower) && squadPower) {
        currencies->TryRegisterCurrencyHolder(*squadPower, *this);
    }
    UIFlowManager::AddListener(
        UIFlowManager::State::Open, UIIds::MainPage,
        CallbackDelegate(this, "bubble", [this](const Payload&) { RefreshBubble(); }));
}

void LiveEventNavBarElement::OnDestroy() {
    UIFlowManager::RemoveListener(UIFlowManager::State::Open, UIIds::MainPage,
                                  CallbackDelegate::Named(this, engine::CallbackKey("bubble")));
    NavBarElement::OnDestroy();
}

void LiveEventNavBarElement::Start() {
    NavBarElement::Start();
    if (engine::ui::CanvasGroup* bubble = bubbleHolderCanvas.Get()) bubble->SetAlpha(0);
    RefreshBubble();
}

void LiveEventNavBarElement::RefreshBubble() {
    // TODO(liveevents): when the live event manager gives a bubble term, show its translation in
    // `bubbleText`, fade the bubble in over FADE_DURATION and play `bubbleAnimation`.
}

void LiveEventNavBarElement::OnButtonClick() {
    if (IsLocked()) {
        FlyText(_flyingTestCondition);
        return;
    }
    auto* online = pellwick::services::ServicesManager::Instance()
                       .GetService<pellwick::backend::connectivity::OnlineCheckerService>();
    if (!online || !online->TryIsOnline()) {
        FlyText(_noConnection);
        return;
    }
    if (engine::ui::CanvasGroup* bubble = bubbleHolderCanvas.Get()) bubble->SetAlpha(0);
    if (engine::SceneObject* dot = redDotUI.Get()) {
        if (auto* badge = dot->GetComponent<RedDotUI>()) badge->Reset();
    }
    // TODO(liveevents): the live event manager handles the click, with SocialTeasingPage as the
    // page to open by default.
}

void LiveEventNavBarElement::ForceUpdate() {
    if (_punch.IsActive()) _punch.Kill();
    engine::Transform& transform = GetTransform();
    transform.SetLocalScale({1, 1, 1});
    _punch = engine::animation::Sequence::Create(*this);
    _punch.Append(
        engine::animation::Tweens::PunchScale(transform, {1.2f, 1.2f, 1.2f}, 0.2f, 10, 1));
}

REGISTER_TYPE(NavBarElement, engine::Behaviour) {
    using T = NavBarElement;
    type.FullName("Game.Uiflow.NavBarElement");
    type.Field("_linkedConfigs", &T::_linkedConfigs);
    type.Field("_inactiveGameObject", &T::_inactiveGameObject, engine::Optional);
    type.Field("_activeGameObject", &T::_activeGameObject, engine::Optional);
    type.Field("_lockedGameObject", &T::_lockedGameObject, engine::Optional);
    type.Field("_button", &T::_button);
    type.Field("trophyNumberCondition", &T::trophyNumberCondition);
    type.Field("featureUnlock", &T::featureUnlock);
    type.Field("flyingTextConditionLocalizeKey", &T::flyingTextConditionLocalizeKey);
    type.Field("graphicUIThemeApplier", &T::graphicUIThemeApplier, engine::Optional);
    type.Field("normalTheme", &T::normalTheme, engine::Optional);
    type.Field("goldTheme", &T::goldTheme, engine::Optional);
    type.Field("_eventBusScriptable", &T::_eventBusScriptable, engine::Optional);
    type.Method("ClickButton", &T::ClickButton);
}

REGISTER_TYPE(CollectionNavBarElement, NavBarElement) {
    using T = CollectionNavBarElement;
    type.FullName("Game.Uiflow.CollectionNavBarElement");
    type.Field("bubbleHolderCanvas", &T::bubbleHolderCanvas, engine::Optional);
    type.Field("bubbleAnimation", &T::bubbleAnimation, engine::Optional);
    type.Field("mainPageUiConfig", &T::mainPageUiConfig, engine::Optional);
    type.Field("mainPageConfigLayer", &T::mainPageConfigLayer, engine::Optional);
}

REGISTER_TYPE(LiveEventNavBarElement, NavBarElement) {
    using T = LiveEventNavBarElement;
    type.FullName("Game.Uiflow.LiveEventNavBarElement");
    type.Field("bubbleHolderCanvas", &T::bubbleHolderCanvas, engine::Optional);
    type.Field("bubbleText", &T::bubbleText, engine::Optional);
    type.Field("bubbleAnimation", &T::bubbleAnimation, engine::Optional);
    type.Field("redDotUI", &T::redDotUI, engine::Optional);
}

}  // namespace game::uiflow
