/*
 * On start, writes the application's version into the text component of its own object, and does
 * nothing if there is none.
 */
#include "shell/boot/loading_screen_version.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "services/app_id/application_id.h"

namespace game {

void LoadingScreenVersion::Start() {
    auto* text = GetComponent<engine::ui::Text>();
    if (!text) return;
    const auto* identity = pellwick::app_id::ApplicationIdSettings::Instance();
    // The settings object can be null, in which case the static version is shown.
    text->SetText(identity ? identity->Version()
                           : pellwick::app_id::ApplicationIdStatic::Version());
}

REGISTER_TYPE(LoadingScreenVersion, engine::Behaviour) {
    type.FullName("Game.LoadingScreenVersion");
}

}  // namespace game
