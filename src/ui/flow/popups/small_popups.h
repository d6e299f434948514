#pragma once

#include <functional>
#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace game::uiflow {

class SoundManager;

/// The partners popup (`PopUpPartners`): the music steps back to 0.4 while it is open.
class PartnersPopup : public AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    UIIds Id() const override { return UIIds::PopUpPartners; }
    void OnOpen(const Payload& payload) override;
    void OnClose(const Payload& payload) override;

private:
    REFLECT(PartnersPopup);
};

/// The button that opens the partners popup.
class PartnersButton : public engine::Behaviour {
public:
    void OnClickOpen();

private:
    REFLECT(PartnersButton);
};

/// The quit confirmation (`PopupQuit`): yes puts the game in the background.
class QuitPopup : public engine::Behaviour {
protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(QuitPopup);

    void OnYes();

    engine::Ref<engine::ui::Button> _yesButton;
};

/// What the confirmation popup asks, and what a yes does.
struct ConfirmationPopupOpenParam {
    std::string headerSprite;
    std::string question;
    std::function<void()> confirmationAction;
    /// Replaces the popup's own title when not empty (the system notices name their subject).
    std::string title;
};

/// A question with a confirm button (`ConfirmationPopup`): the action runs once, on confirm.
class ConfirmationPopup : public AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    UIIds Id() const override { return UIIds::ConfirmationPopup; }
    void OnOpen(const Payload& payload) override;
    void OnClose(const Payload&) override {}
    void OnConfirm();

protected:
    void Awake() override;

private:
    REFLECT(ConfirmationPopup);

    engine::Ref<engine::ui::Image> headerImage;
    engine::Ref<engine::ui::Text> questionText;
    engine::Ref<engine::ui::Text> titleText;
    engine::Ref<engine::ui::Button> confirmationButton;
    std::function<void()> _confirmationAction;
};

/// The settings sub-menu (`SubMenuSettings`): its layouts are rebuilt at each opening.
class SubMenuSettings : public AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    UIIds Id() const override { return UIIds::SubMenuSettings; }
    void OnOpen(const Payload& payload) override;
    void OnClose(const Payload&) override {}
    void Close();

private:
    REFLECT(SubMenuSettings);

    engine::Ref<engine::Transform> layoutsHolder;
};

}  // namespace game::uiflow
