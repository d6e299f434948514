/*
 * Declares the pages, popups and scene script that exercise the view service by hand. Each
 * concrete view nests a Config that names its template address and marks it as reusable, so a view
 * and the settings used to request it stay side by side. The two pages inherit fading and closing
 * from an abstract base and differ in name and address; the four popups come from one macro
 * applied to a stack or a queue base. The script holds the scene's buttons and a reference to the
 * service.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/animation/tween.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/service/views/views.h"

namespace engine::ui {
// Forward declarations are enough because this header only holds engine::Ref to these types; a
// source file that calls into them must include their own headers.
class Button;
class CanvasGroup;
}  // namespace engine::ui

namespace pellwick::ui {
class UIService;
}

// The sample scene of the view service: six buttons set two pages and open two stacked and two
// queued popups, and the log tells each show and hide.
namespace pellwick::samples {

/// Pages that fade their canvas group in and out over half a second; the close button hides
/// the page.
class ASamplePage : public ui::DefaultAnimatedPageView {
protected:
    void Awake() override;
    // The fade outlasts this call, so its end is reported through onFinish and not by returning.
    void DoShowAnimation(engine::Callback<void()> onFinish) override;
    void DoHideAnimation(engine::Callback<void()> onFinish) override;
    void Activate() override;
    void Deactivate() override;
    // Pure virtual, so the base cannot be instantiated on its own. The overrides below return
    // string literals, whose pointers stay valid for the whole run.
    virtual const char* ClassName() const = 0;

    engine::Ref<engine::ui::CanvasGroup> _canvasGroup;
    engine::Ref<engine::ui::Button> _closeButton;

private:
    REFLECT(ASamplePage);
    void OnCloseClicked();
    void OnHidden();
    void Fade(float to, engine::Callback<void()> onFinish);
    // Held by the page and not local to Fade, so a later call can still reach the sequence.
    engine::animation::Sequence _fade;
};

class TestGamePage : public ASamplePage {
public:
    struct Config : ui::AAssetConfig {
        std::string TemplateAddress() const override { return "ui/service/TestGamePage"; }
        bool IsReusable() const override { return true; }
    };

protected:
    const char* ClassName() const override { return "TestGamePage"; }

private:
    REFLECT(TestGamePage);
};

class TestMenuPage : public ASamplePage {
public:
    struct Config : ui::AAssetConfig {
        std::string TemplateAddress() const override { return "ui/service/TestMenuPage"; }
        bool IsReusable() const override { return true; }
    };

protected:
    const char* ClassName() const override { return "TestMenuPage"; }

private:
    REFLECT(TestMenuPage);
};

// Declares a whole popup class. Awake is declared but not defined here, so each generated class
// needs its own definition in a source file or the program will not link. Both click handlers call
// Hide(), so OK and close have the same effect. The body ends without a semicolon, which each use
// supplies. Do not put a line comment inside: the backslashes join the lines first, and the
// comment would swallow the rest of the class.
#define PELLWICK_SAMPLE_POPUP(Class, Base, Address)                          \
    class Class : public Base {                                              \
    public:                                                                  \
        struct Config : ui::AAssetConfig {                                   \
            std::string TemplateAddress() const override { return Address; } \
            bool IsReusable() const override { return true; }                \
        };                                                                   \
                                                                             \
    protected:                                                               \
        void Awake() override;                                               \
                                                                             \
    private:                                                                 \
        REFLECT(Class);                                                      \
        void OnCloseClicked() { Hide(); }                                    \
        void OnOkClicked() { Hide(); }                                       \
        engine::Ref<ui::ButtonView> _closeButton;                            \
        engine::Ref<ui::ButtonView> _okButton;                               \
    }

PELLWICK_SAMPLE_POPUP(TestPopupStack, ui::DefaultAnimatedPopupStackView,
                      "ui/service/TestPopupStack");
PELLWICK_SAMPLE_POPUP(TestPopupQueue, ui::DefaultAnimatedPopupQueueView,
                      "ui/service/TestPopupQueue");
namespace Samples {
// These two sit in a nested namespace that differs from the outer one only by its capital letter,
// so the full name is pellwick::samples::Samples::TestPopupStack2.
PELLWICK_SAMPLE_POPUP(TestPopupStack2, ui::DefaultAnimatedPopupStackView,
                      "ui/service/TestPopupStack2");
PELLWICK_SAMPLE_POPUP(TestPopupQueue2, ui::DefaultAnimatedPopupQueueView,
                      "ui/service/TestPopupQueue2");
}  // namespace Samples

#undef PELLWICK_SAMPLE_POPUP

/// The sample scene's script: its buttons wake once the services have started.
class UIServiceTestScript : public engine::Behaviour {
public:
    // Static, so code without a script instance, such as a page or a popup, can call it.
    static void Log(const std::string& message);

    engine::Ref<engine::ui::Button> openPopupButton;
    engine::Ref<engine::ui::Button> openPopup2Button;
    engine::Ref<engine::ui::Button> openPopup3Button;
    engine::Ref<engine::ui::Button> openPopup4Button;
    engine::Ref<engine::ui::Button> setGamePageButton;
    engine::Ref<engine::ui::Button> setMenuPageButton;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(UIServiceTestScript);
    void OnServicesInitialized();
    void SetButtonsInteractable(bool interactable);
    engine::Task<void> SetMenuPage();
    void OnSetMenuPage();
    void SetGamePage();
    void OpenPopup1();
    void OpenPopup2();
    void OpenPopup3();
    void OpenPopup4();
    // Takes the base type by non-const reference, so the Config of any view above can be passed in
    // and changed in place.
    void AddLogs(ui::AAssetConfig& config);

    engine::Ref<ui::UIService> _uiService;
};

}  // namespace pellwick::samples
