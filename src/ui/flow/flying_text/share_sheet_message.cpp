/*
 * Passes the desktop share sheet's messages on to a flying text displayer, in the normal style,
 * from Awake until OnDestroy.
 */
#include "ui/flow/flying_text/share_sheet_message.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "platform/share_sheet.h"
#include "ui/flow/flying_text/flying_text.h"

namespace game::uiflow {

void ShareSheetMessage::Awake() {
    // An assigned displayer takes precedence over the one on this object.
    if (!_displayer) _displayer = GetSceneObject().GetComponent<FlyingTextDisplayer>();
    platform::DesktopShareSheet::Desktop().OnMessage().Add(this, &ShareSheetMessage::OnMessage);
}

void ShareSheetMessage::OnDestroy() {
    // The sheet is reached through a shared accessor and does not belong to this behaviour, so the
    // listener must be removed before the behaviour goes.
    platform::DesktopShareSheet::Desktop().OnMessage().RemoveAllOf(this);
}

void ShareSheetMessage::OnMessage(const std::string& message) {
    if (_displayer) _displayer->Show(message);
}

REGISTER_TYPE(ShareSheetMessage, engine::Behaviour) {
    type.FullName("Game.Uiflow.ShareSheetMessage");
    type.Field("_displayer", &ShareSheetMessage::_displayer, engine::Optional);
}

}  // namespace game::uiflow
