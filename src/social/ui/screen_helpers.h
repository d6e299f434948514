#pragma once

#include <optional>
#include <string>

#include "core/events/event_bus.h"
#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/managers/running_manager.h"
#include "engine/object/ref.h"
#include "engine/scene/scene_object.h"
#include "social/game/quorvane_social_service.h"

namespace engine::ui {
class Text;
}

// Small helpers shared by the social screens; not a public interface.
namespace game::social::screens {

inline events::EventBus* Bus() { return events::GameBus(); }

template <class T>
void SetActive(const engine::Ref<T>& object, bool active) {
    if (!object) return;
    if constexpr (std::is_same_v<T, engine::SceneObject>) {
        object->SetActive(active);
    } else {
        object->GetSceneObject().SetActive(active);
    }
}

inline std::string Text(const std::optional<std::string>& text) { return text.value_or(""); }

/// The coach icon to show for a profile's icon id: the id when it is one the game knows (an icon
/// of the table or a new profile's default), else the first default icon, so that another
/// player's unknown id never reaches a look-up of its own. Empty stays empty: no icon yet.
std::string CoachIcon(const std::optional<std::string>& icon);

/// The player's own live profile; null before the social service exists.
std::shared_ptr<QuorvaneSocialProfile> PlayerProfile();

/// Writes a coach's name, golden for a VIP while the golden-name perk runs.
void ShowCoachName(engine::ui::Text* text, const std::string& name, bool isVip);

/// Shows a flying text with no style on the game-wide bus.
void FlyingText(const std::string& message);
/// Takes a flying text shown with `FlyingText` off the screen before its time.
void WithdrawFlyingText(const std::string& message);

}  // namespace game::social::screens
