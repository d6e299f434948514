#pragma once

#include <string>

#include "core/gameevents/current_game_event.h"

namespace game::analytics_catalogue {

/// The events of a popup shown and closed.
inline constexpr const char* SHOW_POPUP_EVENT = "show_popup";
inline constexpr const char* CLOSE_POPUP_EVENT = "close_popup";

/// The member name of a progress type, as the events report it.
inline std::string ProgressTypeName(events::GameEventProgressType type) {
    switch (type) {
        case events::GameEventProgressType::Levels:
            return "Levels";
        case events::GameEventProgressType::Gauge:
            return "Gauge";
        case events::GameEventProgressType::Random:
            return "Random";
        case events::GameEventProgressType::BattleRoyal:
            return "BattleRoyal";
        case events::GameEventProgressType::Daily:
            return "Daily";
        case events::GameEventProgressType::PerkChoice:
            return "PerkChoice";
        case events::GameEventProgressType::PowerGrind:
            return "PowerGrind";
    }
    return std::to_string(static_cast<int32_t>(type));
}

}  // namespace game::analytics_catalogue
