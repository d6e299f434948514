/*
 * Fills the force-upgrade popup with its localized texts and button sprite whenever it is enabled,
 * and opens the store page when GoToStore is called. Everything it shows comes from the fields
 * registered at the end; a missing widget or an empty term leaves that part as it was.
 */
#include "shell/boot/force_upgrade_popup.h"

#include "engine/app/url_opener.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/terms.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "services/app_id/application_id.h"
#include "services/logging/zem_log.h"

namespace game {

std::string ForceUpgradePopup::StoreLink() {
    const auto* identity = pellwick::app_id::ApplicationIdSettings::Instance();
    // The settings instance may be null; the static identifier then takes its place, so a link is
    // built either way.
    return "market://details?id=" +
           (identity ? identity->EntityId() : pellwick::app_id::ApplicationIdStatic::EntityId());
}

void ForceUpgradePopup::GoToStore() {
    const std::string link = StoreLink();
    // A link that does not open leaves only a warning. The popup stays up, so the button can be
    // pressed again.
    if (!engine::UrlOpener::Open(link))
        pellwick::logging::ZemLog::Warning("ForceUpgradePopup", "Cannot open " + link, this);
}

void ForceUpgradePopup::OnEnable() {
    if (titleText && !updateTitleText.empty())
        titleText->SetText(engine::Terms::Get(updateTitleText));
    if (updateText && !updateMainText.empty())
        updateText->SetText(engine::Terms::Get(updateMainText));
    if (buttonText && !updateButtonText.empty())
        buttonText->SetText(engine::Terms::Get(updateButtonText));
    // The sprite's name is handed over as it is, while the three texts are looked up as terms
    // first.
    if (buttonImg && !updateButtonImg.empty()) buttonImg->SetSprite(updateButtonImg);
}

REGISTER_TYPE(ForceUpgradeState) { type.Value("Update", ForceUpgradeState::Update); }

REGISTER_TYPE(ForceUpgradePopup, engine::Behaviour) {
    type.FullName("Game.ForceUpgradePopup");
    type.Field("updateState", &ForceUpgradePopup::updateState);
    // Optional goes with the null checks in OnEnable: a popup lacking one of these widgets still
    // fills the others.
    type.Field("titleText", &ForceUpgradePopup::titleText, engine::Optional);
    type.Field("updateText", &ForceUpgradePopup::updateText, engine::Optional);
    type.Field("buttonText", &ForceUpgradePopup::buttonText, engine::Optional);
    type.Field("buttonImg", &ForceUpgradePopup::buttonImg, engine::Optional);
    type.Field("updateTitleText", &ForceUpgradePopup::updateTitleText);
    type.Field("updateMainText", &ForceUpgradePopup::updateMainText);
    type.Field("updateButtonText", &ForceUpgradePopup::updateButtonText);
    type.Field("updateButtonImg", &ForceUpgradePopup::updateButtonImg);
    type.Method("GoToStore", &ForceUpgradePopup::GoToStore);
}

}  // namespace game
