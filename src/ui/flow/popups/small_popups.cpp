/*
 * Holds the behaviour of a few small popups and of a button that opens one. They answer the open
 * and close calls of the UI flow, and open or close elements through UIFlowManager by id. The
 * confirmation popup carries state between two calls: OnOpen stores the action from the payload,
 * and OnConfirm takes it out, runs it and closes the popup.
 */
#include "ui/flow/popups/small_popups.h"

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/sound/sound_manager.h"

namespace game::uiflow {
namespace {

// Null while no sound manager runs; the popups then open and close without touching the music.
SoundManager* Sound() { return RunningManager<SoundManager>(); }

constexpr float kPartnersMusicVolume = 0.4f;

}  // namespace

void PartnersPopup::OnOpen(const Payload&) {
    if (SoundManager* sound = Sound()) sound->FadeMusicVolume(kPartnersMusicVolume);
}

// Fades to full volume, not to the volume found at opening.
void PartnersPopup::OnClose(const Payload&) {
    if (SoundManager* sound = Sound()) sound->FadeMusicVolume(1.0f);
}

void PartnersButton::OnClickOpen() {
    UIFlowManager::OpenElement(UIIds::PopUpPartners, {}, OpenType::DEFAULT);
}

void QuitPopup::Awake() {
    if (_yesButton) _yesButton->onClick.Add(this, &QuitPopup::OnYes);
}

// Takes back the handler added in Awake, so that the button's signal keeps no pointer to a
// destroyed popup.
void QuitPopup::OnDestroy() {
    if (_yesButton) _yesButton->onClick.Remove(this, &QuitPopup::OnYes);
}

void QuitPopup::OnYes() {
    if (GameManager* gameManager = GameManager::Instance()) gameManager->PutGameInBackground();
    UIFlowManager::CloseElement(UIIds::PopupQuit);
}

void ConfirmationPopup::Awake() {
    AUIFlowBehaviour::Awake();
    if (confirmationButton) confirmationButton->onClick.Add(this, &ConfirmationPopup::OnConfirm);
}

void ConfirmationPopup::OnOpen(const Payload& payload) {
    // A payload of another type leaves the texts, the image and the stored action as they were.
    if (!payload.Is<ConfirmationPopupOpenParam>()) return;
    const auto& param = payload.As<ConfirmationPopupOpenParam>();
    if (headerImage && !param.headerSprite.empty()) headerImage->SetSprite(param.headerSprite);
    if (questionText) questionText->SetText(param.question);
    if (titleText) {
        // An empty title restores the translated default, so a title set by an earlier opening
        // does not linger.
        titleText->SetText(param.title.empty() ? Localize::Translate("CONFIRMATION_TITLE")
                                               : param.title);
    }
    _confirmationAction = param.confirmationAction;
    if (confirmationButton) {
        // Awake has already added this handler. Removing it first leaves exactly one, however
        // often the popup opens.
        confirmationButton->onClick.RemoveAllOf(this);
        confirmationButton->onClick.Add(this, &ConfirmationPopup::OnConfirm);
    }
}

void ConfirmationPopup::OnConfirm() {
    // Taken before it runs: a second tap while the popup closes finds no action.
    std::function<void()> action = std::move(_confirmationAction);
    // A moved-from std::function may still hold something, so it is emptied explicitly.
    _confirmationAction = nullptr;
    if (action) action();
    UIFlowManager::CloseElement(UIIds::ConfirmationPopup);
}

void SubMenuSettings::OnOpen(const Payload&) {
    // The cast gives null both for an unset holder and for one that is not a RectTransform, and
    // the layout pass is then skipped.
    if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(layoutsHolder.Get()))
        engine::ui::LayoutPass::Run(*rect);
}

void SubMenuSettings::Close() { UIFlowManager::CloseElement(Id()); }

REGISTER_TYPE(PartnersPopup, AUIFlowBehaviour) {}

REGISTER_TYPE(PartnersButton, engine::Behaviour) {
    type.Method("OnClickOpen", &PartnersButton::OnClickOpen);
}

REGISTER_TYPE(QuitPopup, engine::Behaviour) { type.Field("_yesButton", &QuitPopup::_yesButton); }

REGISTER_TYPE(ConfirmationPopup, AUIFlowBehaviour) {
    // A prefab may leave out the header image and the title; OnOpen tests for both.
    type.Field("headerImage", &ConfirmationPopup::headerImage, engine::Optional);
    type.Field("questionText", &ConfirmationPopup::questionText);
    type.Field("titleText", &ConfirmationPopup::titleText, engine::Optional);
    type.Field("confirmationButton", &ConfirmationPopup::confirmationButton);
}

REGISTER_TYPE(SubMenuSettings, AUIFlowBehaviour) {
    type.Field("layoutsHolder", &SubMenuSettings::layoutsHolder);
    type.Method("Close", &SubMenuSettings::Close);
}

}  // namespace game::uiflow
