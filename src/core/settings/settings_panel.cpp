/*
 * Shows and hides the popup through its active flag, which is also the record of whether it is
 * open. The back handler stays bound from Awake to OnDestroy, so it also runs while the popup is
 * closed and then does nothing.
 */
#include "core/settings/settings_panel.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/event_system.h"

namespace game {

void SettingsPanel::Awake() {
    engine::ui::EventSystem::BackPressed().Add(this, &SettingsPanel::OnBack);
}

void SettingsPanel::OnDestroy() {
    engine::ui::EventSystem::BackPressed().Remove(this, &SettingsPanel::OnBack);
}

void SettingsPanel::Open() { popup->SetActive(true); }

void SettingsPanel::Close() { popup->SetActive(false); }

// An unset popup counts as closed.
bool SettingsPanel::IsOpen() const { return popup && popup->ActiveSelf(); }

void SettingsPanel::OnBack() {
    if (IsOpen()) Close();
}

REGISTER_TYPE(SettingsPanel, engine::Behaviour) {
    type.FullName("Game.SettingsPanel");
    type.Field("popup", &SettingsPanel::popup);
    type.Method("Open", &SettingsPanel::Open);
    type.Method("Close", &SettingsPanel::Close);
}

}  // namespace game
