/*
 * Turns the payload a squad screen is opened with into the key of the prefab to make. The rules
 * popup and the new-event popup go through SquadTemplate, which gets the squad event from
 * SquadEventOf and passes its id to ThemedTemplate; the teasing loader unpacks its own parameter
 * type and calls ThemedTemplate directly. A missing event, config, theme row or template ends in
 * an empty key.
 */
#include "liveevents/squad/ui/squad_screen_loaders.h"

#include "engine/reflect/type_registry.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/live_ops.h"
#include "liveevents/live_event_manager.h"
#include "liveevents/squad/squad_training_event.h"
#include "liveevents/squad/ui/social_event_teasing_page.h"
#include "liveevents/squad/ui/squad_event_page_locked.h"
#include "liveevents/squad/ui/squad_infos_rules_popup.h"
#include "liveevents/squad/ui/squad_new_live_event_popup.h"
#include "services/logging/zem_log.h"

namespace game::liveevents {
namespace {

using pellwick::logging::ZemLog;
using Themes = gamedata::LiveEventThemes;

constexpr const char* LOG_EMITTER = "SquadScreenLoader";
constexpr const char* NOT_A_SQUAD_EVENT = "Open param is not of type SquadTrainingEvent";

// The pointer to member picks the column of the theme row, so both loaders share one lookup and
// differ only in the field they pass.
std::string SquadTemplate(const uiflow::Payload& payload,
                          std::optional<std::string> Themes::* field) {
    const std::shared_ptr<SquadTrainingEvent> event = SquadEventOf(payload);
    if (!event) {
        ZemLog::Error(LOG_EMITTER, NOT_A_SQUAD_EVENT);
        return {};
    }
    return ThemedTemplate(event->EventID, field);
}

}  // namespace

// A payload may share the event under its base type, so the second try asks for ALiveEvent and
// casts down. The cast gives null for another kind of live event and for a null pointer.
std::shared_ptr<SquadTrainingEvent> SquadEventOf(const uiflow::Payload& payload) {
    if (auto squad = payload.TryShare<SquadTrainingEvent>()) return squad;
    return std::dynamic_pointer_cast<SquadTrainingEvent>(payload.TryShare<ALiveEvent>());
}

std::string ThemedTemplate(const std::string& eventId, std::optional<std::string> Themes::* field) {
    const auto liveOps = gamedata::GameDataLoader::GetLiveOps();
    Themes themes;
    if (!liveOps || !liveOps->LiveEventThemesConfig().TryGetLiveEventThemes(eventId, themes))
        return {};
    // A row that exists but leaves this template unset gives the same empty string as no row at
    // all.
    const std::optional<std::string>& key = themes.*field;
    return key ? *key : std::string();
}

std::string SquadInfoRulesLoader::GetPrefabKey(const uiflow::Payload& payload) const {
    return SquadTemplate(payload, &Themes::SquadInfoRulesTemplate);
}

std::string SocialEventTeasingLoader::GetPrefabKey(const uiflow::Payload& payload) const {
    const auto* param = payload.TryAs<SocialEventTeasingOpenParam>();
    if (!param || !param->liveEvent) {
        ZemLog::Error(LOG_EMITTER, "Open param is not the right type");
        return {};
    }
    return ThemedTemplate(param->liveEvent->EventID, &Themes::SocialTeasingTemplate);
}

void SocialEventTeasingLoader::OnInstantiated() {
    if (SocialEventTeasingPage* page = Instance())
        page->AssignUIFlowElement(engine::Ref<engine::SceneObject>(&GetSceneObject()));
}

std::string SquadNewLiveEventLoader::GetPrefabKey(const uiflow::Payload& payload) const {
    return SquadTemplate(payload, &Themes::SquadNewLiveEventTemplate);
}

// The bodies are empty because these loaders add no reflected fields.
REGISTER_TYPE(SquadInfoRulesLoader, uiflow::AUIFlowAddressableLoader) {}
REGISTER_TYPE(SocialEventTeasingLoader, uiflow::AUIFlowAddressableLoader) {}
REGISTER_TYPE(SquadEventPageLockedLoader, uiflow::AUIFlowAddressableLoader) {}
REGISTER_TYPE(SquadNewLiveEventLoader, uiflow::AUIFlowAddressableLoader) {}

}  // namespace game::liveevents
