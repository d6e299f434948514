/*
 * Shows the UI service at work with fading pages, stack and queue popups, and a script whose
 * buttons open them. The script keeps its buttons disabled until the services report that they are
 * initialized, then looks up the UI service and connects the clicks. A click builds a fresh
 * config, hands it to the service and logs whether the view that came back has the expected type.
 * Pages run their show and hide animations through one shared fade and ask the service to hide
 * them when closed.
 */
#include "ui/service/samples/sample_screens.h"

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets/button.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/core/services_manager.h"
#include "services/core/services_manager_events.h"
#include "ui/service/views/button_view.h"
#include "ui/service/views/ui_service.h"

namespace pellwick::samples {

namespace {

// Gives null unless the service has reached SUCCESS, so a caller must check the result before
// using it.
ui::UIService* FindService() {
    auto& services = services::ServicesManager::Instance();
    if (services.GetServiceStatus<ui::UIService>() != services::ServiceStatus::SUCCESS)
        return nullptr;
    return services.GetService<ui::UIService>();
}

}  // namespace

// ---- Pages ---------------------------------------------------------------------------------

void ASamplePage::Awake() {
    // The base class sets itself up before the close button is connected; a page without that
    // button simply has no click to handle.
    ui::DefaultAnimatedPageView::Awake();
    if (_closeButton) _closeButton->onClick.Add(this, &ASamplePage::OnCloseClicked);
}

void ASamplePage::OnCloseClicked() {
    // Closing goes through the service, not straight to the fade, and OnHidden is passed along as
    // the callback. While the service is not ready the click does nothing.
    if (ui::UIService* service = FindService()) service->HidePage({this, &ASamplePage::OnHidden});
}

void ASamplePage::OnHidden() { engine::Log::Info(std::string(ClassName()) + " hidden"); }

// Both animations end up here. The fade starts from the group's current alpha, so one that is
// interrupted at 0.4 continues from 0.4 and does not jump.
void ASamplePage::Fade(float to, engine::Callback<void()> onFinish) {
    // Stops the previous fade first; otherwise two sequences would write the same alpha with
    // different targets.
    _fade.Kill();
    if (!_canvasGroup) {
        // With nothing to fade the callback is still run, at once, because a caller waiting for
        // the end of the animation would otherwise never hear of it. An empty callback is allowed.
        if (onFinish) onFinish();
        return;
    }
    // The lambdas hold their own reference to the group and do not capture the page. They check it
    // on each use, since the group may be gone while the sequence still runs; the getter then
    // answers 0.
    engine::Ref<engine::ui::CanvasGroup> group = _canvasGroup;
    _fade = engine::animation::Sequence::Create(*_canvasGroup);
    _fade
        .Append(engine::animation::Tweens::Float([group] { return group ? group->Alpha() : 0.0f; },
                                                 [group](float alpha) {
                                                     if (group) group->SetAlpha(alpha);
                                                 },
                                                 to, 0.5f))
        .OnComplete(std::move(onFinish));
}

void ASamplePage::DoShowAnimation(engine::Callback<void()> onFinish) {
    Fade(1, std::move(onFinish));
}

void ASamplePage::DoHideAnimation(engine::Callback<void()> onFinish) {
    Fade(0, std::move(onFinish));
}

// Sets the fully shown state in one step, without a fade. The input flags are switched here and in
// Deactivate; Fade touches nothing but the alpha.
void ASamplePage::Activate() {
    if (!_canvasGroup) return;
    _canvasGroup->SetBlocksRaycasts(true);
    _canvasGroup->SetInteractable(true);
    _canvasGroup->SetAlpha(1);
}

// The mirror of Activate: the page takes no input and is fully transparent. Without a canvas group
// neither method has any effect.
void ASamplePage::Deactivate() {
    if (!_canvasGroup) return;
    _canvasGroup->SetBlocksRaycasts(false);
    _canvasGroup->SetInteractable(false);
    _canvasGroup->SetAlpha(0);
}

// ---- Popups --------------------------------------------------------------------------------

#define PELLWICK_SAMPLE_POPUP_BODY(Class, Base)                                    \
    void Class::Awake() {                                                          \
        Base::Awake();                                                             \
        if (_closeButton) _closeButton->OnClick.Add(this, &Class::OnCloseClicked); \
        if (_okButton) _okButton->OnClick.Add(this, &Class::OnOkClicked);          \
    }                                                                              \
    REGISTER_TYPE(Class, Base) {                                                   \
        type.Field("_closeButton", &Class::_closeButton);                          \
        type.Field("_okButton", &Class::_okButton);                                \
    }

// Each use defines the class's Awake and its type registration. The class itself has to provide
// _closeButton, _okButton, OnCloseClicked and OnOkClicked; either button may be null.
PELLWICK_SAMPLE_POPUP_BODY(TestPopupStack, ui::DefaultAnimatedPopupStackView)
PELLWICK_SAMPLE_POPUP_BODY(TestPopupQueue, ui::DefaultAnimatedPopupQueueView)
namespace Samples {
// Expanded inside the namespace because the macro takes the bare class name for its definitions;
// the script below refers to these two with the Samples prefix.
PELLWICK_SAMPLE_POPUP_BODY(TestPopupStack2, ui::DefaultAnimatedPopupStackView)
PELLWICK_SAMPLE_POPUP_BODY(TestPopupQueue2, ui::DefaultAnimatedPopupQueueView)
}  // namespace Samples

#undef PELLWICK_SAMPLE_POPUP_BODY

// ---- The script ----------------------------------------------------------------------------

void UIServiceTestScript::Log(const std::string& message) {
    // The frame number in front shows which events fell in the same frame, as in "[120]
    // OnShowStarted".
    engine::Log::Info("[" + std::to_string(engine::Clock::FrameCount()) + "] " + message);
}

void UIServiceTestScript::Awake() {
    // Clicks are blocked until OnServicesInitialized, as there is no UI service to call before
    // that.
    SetButtonsInteractable(false);
    services::ServicesManagerEvents::AddOnServicesInitialized(
        {this, &UIServiceTestScript::OnServicesInitialized});
}

void UIServiceTestScript::OnDestroy() {
    // Covers a script destroyed before the services are ready. The object and method must be the
    // same pair as in Awake for the entry to be found.
    services::ServicesManagerEvents::RemoveOnServicesInitialized(
        {this, &UIServiceTestScript::OnServicesInitialized});
}

void UIServiceTestScript::SetButtonsInteractable(bool interactable) {
    for (engine::ui::Button* button :
         {openPopupButton.Get(), openPopup2Button.Get(), openPopup3Button.Get(),
          openPopup4Button.Get(), setGamePageButton.Get(), setMenuPageButton.Get()}) {
        // Buttons that were not assigned are skipped, so a scene may leave some out.
        if (button) button->SetInteractable(interactable);
    }
}

void UIServiceTestScript::OnServicesInitialized() {
    // Unsubscribes before anything else, so a later initialization event does not run this setup
    // and connect the buttons a second time.
    services::ServicesManagerEvents::RemoveOnServicesInitialized(
        {this, &UIServiceTestScript::OnServicesInitialized});
    Log("Services Initialized");
    // May be null when the UI service itself did not succeed. The buttons are enabled all the
    // same, and the methods that open pages and popups check the pointer and return.
    _uiService = FindService();
    SetButtonsInteractable(true);
    if (openPopupButton) openPopupButton->onClick.Add(this, &UIServiceTestScript::OpenPopup1);
    if (openPopup2Button) openPopup2Button->onClick.Add(this, &UIServiceTestScript::OpenPopup2);
    if (openPopup3Button) openPopup3Button->onClick.Add(this, &UIServiceTestScript::OpenPopup3);
    if (openPopup4Button) openPopup4Button->onClick.Add(this, &UIServiceTestScript::OpenPopup4);
    if (setGamePageButton) setGamePageButton->onClick.Add(this, &UIServiceTestScript::SetGamePage);
    if (setMenuPageButton)
        setMenuPageButton->onClick.Add(this, &UIServiceTestScript::OnSetMenuPage);
}

void UIServiceTestScript::OnSetMenuPage() {
    // A click handler returns nothing and cannot await, so the task is handed on here instead of
    // being dropped.
    extensions::TasksExtensions::HandleBackgroundException(SetMenuPage());
}

// The awaiting form of opening a page; SetGamePage does the same with a callback. After the await
// it uses just the local page and the static Log, and so reads no member of the script when it
// resumes.
engine::Task<void> UIServiceTestScript::SetMenuPage() {
    if (!_uiService) co_return;
    Log("Setting Menu Page");
    engine::Ref<TestMenuPage> page =
        co_await _uiService->SetPageAsync<TestMenuPage>(std::make_shared<TestMenuPage::Config>());
    Log(std::string("Test Menu Page loaded! Success? ") + (page ? "True" : "False"));
}

void UIServiceTestScript::SetGamePage() {
    if (!_uiService) return;
    Log("Setting Game Page");
    // The lambda comes with an explicit key because closures cannot be compared with each other;
    // the object and key identify the callback instead.
    _uiService->SetPage(std::make_shared<TestGamePage::Config>(),
                        {this, engine::CallbackKey("game page"), [](ui::AUIView* view) {
                             // The cast gives null both for a null view and for a view of another
                             // type, so either one logs "False".
                             Log(std::string("Test Game Page loaded! Success? ") +
                                 (dynamic_cast<TestGamePage*>(view) ? "True" : "False"));
                         }});
}

// Called before the config goes to the service, so that the first show event is not missed. The
// four keys differ, which keeps the handlers of one script apart.
void UIServiceTestScript::AddLogs(ui::AAssetConfig& config) {
    config.OnShowStarted.Add(this, engine::CallbackKey("show started"),
                             [] { Log("OnShowStarted"); });
    config.OnShowEnded.Add(this, engine::CallbackKey("show ended"), [] { Log("OnShowEnded"); });
    config.OnHideStarted.Add(this, engine::CallbackKey("hide started"),
                             [] { Log("OnHideStarted"); });
    config.OnHideEnded.Add(this, engine::CallbackKey("hide ended"), [] { Log("OnHideEnded"); });
}

#define PELLWICK_OPEN_POPUP(Method, Class, Call, Name)                                      \
    void UIServiceTestScript::Method() {                                                    \
        if (!_uiService) return;                                                            \
        auto config = std::make_shared<Class::Config>();                                    \
        AddLogs(*config);                                                                   \
        _uiService->Call(config, {this, engine::CallbackKey(Name), [](ui::AUIView* view) {  \
                                      Log(std::string(Name " loaded! Success? ") +          \
                                          (dynamic_cast<Class*>(view) ? "True" : "False")); \
                                  }});                                                      \
    }

// Stack popups go through PushPopup and queue popups through EnqueuePopup. The name has to be a
// string literal, since the macro joins it to the rest of the message at compile time. Each click
// makes a new config, so the log handlers do not pile up on an old one.
PELLWICK_OPEN_POPUP(OpenPopup1, TestPopupStack, PushPopup, "TestPopupStack")
PELLWICK_OPEN_POPUP(OpenPopup2, TestPopupQueue, EnqueuePopup, "TestPopupQueue")
PELLWICK_OPEN_POPUP(OpenPopup3, Samples::TestPopupStack2, PushPopup, "TestPopupStack2")
PELLWICK_OPEN_POPUP(OpenPopup4, Samples::TestPopupQueue2, EnqueuePopup, "TestPopupQueue2")

#undef PELLWICK_OPEN_POPUP

REGISTER_TYPE(ASamplePage, ui::DefaultAnimatedPageView) {
    // Both references may stay unset: Fade, Activate and Deactivate check the group, and Awake
    // checks the button.
    type.Field("_canvasGroup", &ASamplePage::_canvasGroup);
    type.Field("_closeButton", &ASamplePage::_closeButton);
}

// The two pages add no fields of their own; they are registered as separate types, which lets the
// casts above tell one from the other.
REGISTER_TYPE(TestGamePage, ASamplePage) {}
REGISTER_TYPE(TestMenuPage, ASamplePage) {}

REGISTER_TYPE(UIServiceTestScript, engine::Behaviour) {
    // Just the six buttons are registered; _uiService is found at run time in
    // OnServicesInitialized.
    type.Field("openPopupButton", &UIServiceTestScript::openPopupButton);
    type.Field("openPopup2Button", &UIServiceTestScript::openPopup2Button);
    type.Field("openPopup3Button", &UIServiceTestScript::openPopup3Button);
    type.Field("openPopup4Button", &UIServiceTestScript::openPopup4Button);
    type.Field("setGamePageButton", &UIServiceTestScript::setGamePageButton);
    type.Field("setMenuPageButton", &UIServiceTestScript::setMenuPageButton);
}

}  // namespace pellwick::samples
